#pragma once

// The widgets the windows' headers name without including them.
class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;

namespace kv::ui {
class AmountEdit;
class DateBox;
class DateField;
class FieldNavigator;
class FilterPanel;
class ListGrid;
class QuantityBox;
class WholeNumberBox;
}  // namespace kv::ui
