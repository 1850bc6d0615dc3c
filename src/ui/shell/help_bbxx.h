/*
 * Declares the about dialog and the vendor addresses shared with other windows.
 */
#pragma once

#include <QDialog>

// The about box "版本信息".
class TForm_help_bbxx : public QDialog {
    Q_OBJECT
public:
    explicit TForm_help_bbxx(QWidget* parent = nullptr);
    static QString vendorUrl();
    static QString vendorMail();
};
