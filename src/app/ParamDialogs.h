// The modal parameter dialogs of the view's commands, each on its fields (their
// values, view/EditDialogs.h) and controls named by their ids: "Choose Angle",
// "Rectangular array copy", "Offset", "Chamfer/Fillet Length", "Custom Width",
// "Thickness/Cap", "Smooth", "Cap" and "Properties". A command sets fields, runs
// DoModal and reads the fields after IDOK.
#pragma once

#include "app/DataExchange.h"
#include "view/EditDialogs.h"

class QLabel;
class QLineEdit;

class CArrayAngle : public CZarDialog, public CArrayAngleFields {
public:
    explicit CArrayAngle(QWidget* parent = nullptr);

protected:
    void DoDataExchange(CDataExchange& dx) override;
};

class CRecArray : public CZarDialog, public CRecArrayFields {
public:
    explicit CRecArray(QWidget* parent = nullptr);

protected:
    void DoDataExchange(CDataExchange& dx) override;
};

class CNumCopy : public CZarDialog, public CNumCopyFields {
public:
    explicit CNumCopy(QWidget* parent = nullptr);

protected:
    void DoDataExchange(CDataExchange& dx) override;
};

class CChamfD : public CZarDialog, public CChamfDFields {
public:
    explicit CChamfD(QWidget* parent = nullptr);

protected:
    void DoDataExchange(CDataExchange& dx) override;
};

class CCustomWidth : public CZarDialog, public CCustomWidthFields {
public:
    explicit CCustomWidth(QWidget* parent = nullptr);

protected:
    void DoDataExchange(CDataExchange& dx) override;
};

// The extrusion row (edit 1101, label 1100) shows only when ext was set before the
// dialog runs.
class CThickD : public CZarDialog, public CThickDFields {
public:
    explicit CThickD(QWidget* parent = nullptr);

    QLineEdit* m_cext = nullptr;
    QLabel* m_sext = nullptr;

protected:
    void DoDataExchange(CDataExchange& dx) override;
    void OnInitDialog() override;
};

class CSmoothD : public CZarDialog, public CSmoothDFields {
public:
    explicit CSmoothD(QWidget* parent = nullptr);

protected:
    void DoDataExchange(CDataExchange& dx) override;
};

// The method is set by its radio buttons, not by the exchange; the dialog opens with
// the button of the current method selected.
class CDlgCap : public CZarDialog, public CDlgCapFields {
public:
    explicit CDlgCap(QWidget* parent = nullptr);
    void OnRadioGrid() { m_style = 1; }
    void OnRadioPoly() { m_style = 0; }

protected:
    void DoDataExchange(CDataExchange& dx) override;
    void OnInitDialog() override;
};

class COBJEdit : public CZarDialog, public COBJEditFields {
public:
    explicit COBJEdit(QWidget* parent = nullptr);

protected:
    void DoDataExchange(CDataExchange& dx) override;
};

// Runs dialog D preset from f; on IDOK f takes the dialog's fields.
template <class D, class F>
bool runFieldsDialog(F& f)
{
    D d;
    static_cast<F&>(d) = f;
    if (d.DoModal() != IDOK)
        return false;
    f = static_cast<const F&>(d);
    return true;
}
