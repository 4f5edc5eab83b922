// The Windows faces a drawing or a DXF file names (Arial, Times New Roman, Courier
// New and the system faces) taken out of the font substitutions of the test's own
// main for as long as the object lives. The program draws them in families of its
// own choice; without the substitutions Qt looks each name up as it stands, as on a
// machine whose font configuration has no alias for them (or picks another font for
// them), so a layout that took the name as given would lay the characters out in
// another font than the one they are painted in.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace zar::test {

class WithoutFaceAliases {
public:
    WithoutFaceAliases()
    {
        for (const char* face : {"Arial", "Helvetica", "Arial Narrow", "Times New Roman", "Times", "Courier New",
                                 "Courier", "Fixedsys", "Terminal", "Tahoma", "Verdana", "Segoe UI", "MS Sans Serif",
                                 "MS Shell Dlg", "MS Shell Dlg 2", "System"}) {
            const QString name = QString::fromLatin1(face);
            m_kept.emplace_back(name, QFont::substitutes(name));
            QFont::removeSubstitutions(name);
        }
    }
    ~WithoutFaceAliases()
    {
        for (const auto& [name, families] : m_kept)
            QFont::insertSubstitutions(name, families);
    }
    WithoutFaceAliases(const WithoutFaceAliases&) = delete;
    WithoutFaceAliases& operator=(const WithoutFaceAliases&) = delete;

private:
    std::vector<std::pair<QString, QStringList>> m_kept;
};

}  // namespace zar::test
