// The exchange of a dialog's fields with its controls, found by their control ids:
// loading shows each field as text, a check state or a slider position; saving reads
// the whole text of each edit back, refuses a text that is not a number of the field's
// type or a value out of its range with a message naming what is wanted, and stops at
// the first refusal with the offending control focused. CZarDialog is the modal
// dialog on this exchange: OK ends it only when every field was taken.
#pragma once

#include "platform/Message.h"
#include "platform/String.h"

#include <QDialog>

#include <cstdint>
#include <initializer_list>

class QCheckBox;
class QFormLayout;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QSlider;

class CDataExchange {
public:
    CDataExchange(QWidget* root, bool save) : m_root(root), m_bSaveAndValidate(save) {}

    // The control with the id (its object name), below the root; null if none.
    QWidget* item(int id) const;
    // Refuses the last exchanged field with text: the message shows, its control
    // takes the focus and every later exchange of this pass is skipped.
    void Fail(const CString& text);
    bool failed() const { return m_failed; }
    bool saving() const { return m_bSaveAndValidate; }

    QWidget* m_root;
    bool m_bSaveAndValidate;
    QWidget* m_last = nullptr;  // the control of the last exchange

private:
    bool m_failed = false;
};

void DDX_Text(CDataExchange& dx, int id, int32_t& value);
void DDX_Text(CDataExchange& dx, int id, float& value);
void DDX_Text(CDataExchange& dx, int id, double& value);
void DDX_Text(CDataExchange& dx, int id, CString& value);
void DDX_Check(CDataExchange& dx, int id, int32_t& value);
void DDX_Slider(CDataExchange& dx, int id, int32_t& value);
// Range checks of the field just exchanged (saving only).
void DDV_MinMaxInt(CDataExchange& dx, int32_t value, int32_t lo, int32_t hi);
void DDV_MinMaxFloat(CDataExchange& dx, double value, double lo, double hi);

// The text an edit shows for a number: integers in decimal, floats in their shortest
// form that reads back the same.
QString numberText(int32_t v);
QString numberText(float v);
QString numberText(double v);

// Makes e refuse, as they are typed, the characters a decimal number cannot hold: it
// takes a sign, digits, a point and an exponent, so that a negative or fractional number
// can be typed a key at a time ("-", "-1", "-12.5", "2e-3"); letters are refused.
void takeNumbersOnly(QLineEdit* e);
// Whether text reads in whole as a finite number, as the exchange takes a float; false
// for a number part-way typed ("", "-", ".", "1e").
bool isNumberText(const QString& text);

// Builds the controls of a dialog page in a form of labelled rows; each control is
// named by its id.
class CControlForm {
public:
    explicit CControlForm(QWidget* owner, QFormLayout* form) : m_owner(owner), m_form(form) {}
    // A single-line edit; digits-only edits refuse every typed character but digits.
    QLineEdit* edit(int id, const char* label, bool digitsOnly = false, const char* unit = nullptr);
    QPlainTextEdit* multiEdit(int id, const char* label);
    QCheckBox* check(int id, const char* label);
    QRadioButton* radio(int id, const char* label);
    QFormLayout* form() const { return m_form; }

private:
    QWidget* m_owner;
    QFormLayout* m_form;
};

class CZarDialog : public QDialog {
public:
    // buttons: OK and Cancel under the form; without them Enter confirms and Escape
    // cancels.
    CZarDialog(int resource, const char* caption, bool buttons, QWidget* parent);

    // Shows the fields, runs the dialog modally; IDOK or IDCANCEL.
    int DoModal();
    // Loads (save false) or saves and validates (save true) every field.
    bool UpdateData(bool save);
    QWidget* item(int id) const;
    // Whether every edit of ids holds a whole number (isNumberText): a dialog that acts
    // on each key waits, without a message, while a number is part-way typed.
    bool numbersTyped(std::initializer_list<int> ids) const;
    int resourceId() const { return m_resource; }
    void accept() override;

protected:
    virtual void DoDataExchange(CDataExchange& dx) { (void)dx; }
    // After the fields were shown, before the dialog runs.
    virtual void OnInitDialog() {}
    void keyPressEvent(QKeyEvent* e) override;

    CControlForm controls;

private:
    int m_resource;
};
