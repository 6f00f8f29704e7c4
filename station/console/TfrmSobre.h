/*
 * Declares the dialog; its constructor alone builds all its content.
 */
#pragma once
#include <QDialog>

class TfrmSobre : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSobre(QWidget *parent = nullptr);
};
