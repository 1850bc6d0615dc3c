#pragma once

// The widgets the windows' headers name without including them.
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace kv::ui {
class DateField;
class FilterPanel;
class ListGrid;
}  // namespace kv::ui
