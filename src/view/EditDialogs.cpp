// The modal parameter dialogs of the polar copy, the rectangular array and the
// parallel copy: one form of labelled number fields with OK and Cancel each. The
// spin boxes hold the ranges, so OK never sees an entry outside them.
#include "view/EditDialogs.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include <limits>

namespace zar::editdlg {

namespace {

// Integer fields of either sign run from -kIntMax to kIntMax. The lowest int32_t is left out and
// would show as -2147483647.
constexpr int kIntMax = std::numeric_limits<int32_t>::max();
// A bound for the real fields, far below the largest float, so the conversion to float after OK
// can't overflow.
constexpr double kFloatMax = 1.0e9;

// A dialog titled caption with a form and OK and Cancel under it.
struct Form {
    // Everything added to the form becomes a child of dialog or of its layouts and is destroyed
    // with the Form. The field pointers the adders return are good only while the Form lives.
    explicit Form(QWidget* parent, const char* caption) : dialog(parent)
    {
        dialog.setWindowTitle(QString::fromUtf8(caption));
        dialog.setModal(true);
        auto* outer = new QVBoxLayout(&dialog);
        form = new QFormLayout;
        outer->addLayout(form);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        outer->addWidget(buttons);
    }
    QSpinBox* integer(const char* label, int value, int lo, int hi, const char* unit = nullptr)
    {
        auto* box = new QSpinBox(&dialog);
        // The range comes before the value: a new QSpinBox spans 0 to 99, so 500 set first would
        // be cut to 99. A start value outside the range moves to the nearest bound.
        box->setRange(lo, hi);
        box->setValue(value);
        add(label, box, unit);
        return box;
    }
    QDoubleSpinBox* real(const char* label, double value, double lo, double hi)
    {
        auto* box = new QDoubleSpinBox(&dialog);
        // Decimals come first, since the box rounds its bounds and value to them: with the default
        // of two, 0.125 could not be held.
        box->setDecimals(3);
        box->setRange(lo, hi);
        box->setValue(value);
        add(label, box, nullptr);
        return box;
    }
    // Blocks until the dialog closes. Closing the window without a button counts as Cancel.
    bool run() { return dialog.exec() == QDialog::Accepted; }

    QDialog dialog;
    QFormLayout* form = nullptr;

private:
    void add(const char* label, QWidget* field, const char* unit)
    {
        if (!unit) {
            form->addRow(QString::fromUtf8(label), field);
            return;
        }
        // A form row takes one field, so the box and its unit label share a row layout, which
        // addRow then takes over.
        auto* row = new QHBoxLayout;
        row->addWidget(field);
        row->addWidget(new QLabel(QString::fromUtf8(unit), &dialog));
        form->addRow(QString::fromUtf8(label), row);
    }
};

}  // namespace

bool runArrayAngle(CArrayAngleFields& f, QWidget* parent)
{
    Form d(parent, "Choose Angle");
    QSpinBox* angle = d.integer("Angle of  Rotation:", f.m_anglrot, -kIntMax, kIntMax, "degree");
    // m_nbcopy starts at 0, below this range, so the box opens on 1 and OK without an edit stores
    // 1.
    QSpinBox* copies = d.integer("Number of copies:", f.m_nbcopy, 1, 1000);
    QSpinBox* levels = d.integer("Number of levels:", f.m_nblevel, 1, 1000);
    QDoubleSpinBox* distance = d.real("Distance between levels", f.m_dlevel, 1.0, 1000.0);
    if (!d.run())
        return false;
    // Reached only after OK; on Cancel the caller's values stay as they were.
    f.m_anglrot = angle->value();
    f.m_nbcopy = copies->value();
    f.m_nblevel = levels->value();
    f.m_dlevel = float(distance->value());
    return true;
}

bool runRecArray(CRecArrayFields& f, QWidget* parent)
{
    Form d(parent, "Rectangular array copy");
    // Counts may be 0 here, unlike those of the polar copy, and the spacings below may be
    // negative.
    QSpinBox* columns = d.integer("Number of Column(s):", f.m_cnb, 0, kIntMax);
    QSpinBox* rows = d.integer("Number of Row(s):", f.m_rnb, 0, kIntMax);
    QSpinBox* dx = d.integer("Column Spacing:", f.m_dx, -kIntMax, kIntMax);
    QSpinBox* dy = d.integer("Row Spacing:", f.m_dy, -kIntMax, kIntMax);
    QDoubleSpinBox* spacing = d.real("Levels Spacing:", f.m_lspacing, -kFloatMax, kFloatMax);
    QSpinBox* levels = d.integer("Number of Level(s):", f.m_nblevel, 0, kIntMax);
    if (!d.run())
        return false;
    f.m_cnb = columns->value();
    f.m_rnb = rows->value();
    f.m_dx = dx->value();
    f.m_dy = dy->value();
    f.m_lspacing = float(spacing->value());
    f.m_nblevel = levels->value();
    return true;
}

bool runNumCopy(CNumCopyFields& f, QWidget* parent)
{
    Form d(parent, "Offset");
    QDoubleSpinBox* offset = d.real("Offset Distance:", f.m_offset, -kFloatMax, kFloatMax);
    if (!d.run())
        return false;
    // The box holds a double, the field a float, so long entries are rounded: 123456.789 is stored
    // as 123456.7890625.
    f.m_offset = float(offset->value());
    return true;
}

}  // namespace zar::editdlg
