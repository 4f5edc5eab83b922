// File > Save As in "DXF Format(*.dxf)" when the disk fills up part-way: the user is
// told, naming the file they chose, and the export already there stays as it was.
#include "AppFixture.h"

#include "app/Commands.h"
#include "figures/Line.h"
#include "platform/File.h"

#include <QFile>

using zar::apptest::AppTest;

namespace {

QByteArray contents(const CString& path)
{
    QFile f(QString::fromStdString(path.toStdString()));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST_F(AppTest, ADxfExportThatFailsPartWayIsReportedAndKeepsTheOldExport)
{
    doc->m_objects->create(new CLine(CVector(0, 0, 0, 1), CVector(10, 5, 0, 1)));
    answer(file("b.dxf"), 4);  // "DXF Format(*.dxf)"
    command(ID_FILE_SAVE_AS);
    ASSERT_EQ(messages.messages.back(), CString("File successfully saved"));
    const QByteArray before = contents(file("b.dxf"));
    ASSERT_GT(before.size(), 2000);

    doc->m_objects->create(new CLine(CVector(20, 0, 0, 1), CVector(30, 5, 0, 1)));
    messages.messages.clear();
    CFile::simulateWriteFailureAfter(before.size() / 2);
    answer(file("b.dxf"), 4);
    command(ID_FILE_SAVE_AS);
    CFile::simulateWriteFailureAfter(-1);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_NE(messages.messages[0].Find(file("b.dxf").c_str()), -1) << messages.messages[0].c_str();
    EXPECT_NE(messages.messages[0], CString("File successfully saved"));
    EXPECT_EQ(contents(file("b.dxf")), before);
}
