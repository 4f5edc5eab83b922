// File and folder names as the file system stores them: a name that is not valid
// UTF-8 opens from the command line, keeps its bytes as the document's name, saves
// back to the same file and stays in the recent-file list; a message about a long
// path still shows its reason.
#include "AppFixture.h"

#include "app/Commands.h"
#include "app/zar.h"
#include "figures/Line.h"
#include "platform/File.h"

#include <fstream>
#include <string>
#include <sys/stat.h>

using zar::apptest::AppTest;

namespace {

// A folder and a file whose names are Latin-1 bytes, as a system of that encoding
// writes them ("dessins é" / "plan à.tkd"): not valid UTF-8.
const std::string kFolder = "dessins \xe9";
const std::string kName = "plan \xe0.tkd";

}  // namespace

TEST_F(AppTest, ANameThatIsNotUtf8OpensKeepsItsBytesAndSavesBackToItsFile)
{
    const std::string folder = file(kFolder.c_str()).str();
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    const std::string path = folder + "/" + kName;
    doc->m_objects->create(new CLine(CVector(0, 0, 0, 1), CVector(10, 5, 0, 1)));
    ASSERT_TRUE(doc->DoSave(path.c_str(), TRUE));

    // The command line hands the name over as its bytes.
    CCommandLineInfo info;
    info.ParseCommandLine(std::vector<CString>{CString(path)});
    EXPECT_EQ(info.m_nShellCommand, CCommandLineInfo::FileOpen);
    EXPECT_EQ(info.m_strFileName.str(), path);

    ASSERT_TRUE(doc->OnNewDocument());
    messages.messages.clear();
    ASSERT_TRUE(doc->OpenDocumentFile(info.m_strFileName.c_str()));
    EXPECT_TRUE(messages.messages.empty()) << messages.messages.front().c_str();
    ASSERT_EQ(doc->m_objects->fig.size(), 1u);
    EXPECT_EQ(doc->GetPathName().str(), path);
    EXPECT_EQ(doc->GetTitle().str(), kName);

    // File > Save writes the same file, without asking for a name.
    doc->m_objects->create(new CLine(CVector(20, 0, 0, 1), CVector(30, 5, 0, 1)));
    command(ID_FILE_SAVE);
    EXPECT_TRUE(dialogs.empty());
    CDraw back;
    CFile f(path.c_str(), CFile::modeRead | CFile::typeBinary);
    back.open(nullptr, f);
    EXPECT_EQ(back.fig.size(), 2u);

    // The recent-file list keeps the bytes through the profile.
    CRecentFileList recent(4);
    recent.ReadList();
    ASSERT_GE(recent.count(), 1);
    EXPECT_EQ(recent[0].str(), path);
}

TEST_F(AppTest, AMessageAboutALongPathKeepsItsReason)
{
    // A missing file deep in long folders: the message box shows the start and the
    // end of the path and the reason, within the 255 characters it takes.
    std::string path = dir.path().toStdString();
    while (path.size() < 600)
        path += "/folder-of-a-long-project-tree";
    path += "/plan.tkd";
    answer(CString(path), 1);
    command(ID_FILE_OPEN);
    ASSERT_EQ(messages.messages.size(), 1u);
    const std::string shown = messages.messages[0].str();
    EXPECT_LE(shown.size(), 255u);
    const std::string reason = ": No such file or directory";
    ASSERT_GT(shown.size(), reason.size());
    EXPECT_EQ(shown.substr(shown.size() - reason.size()), reason) << shown;
    EXPECT_EQ(shown.rfind("Cannot open file '" + path.substr(0, 40), 0), 0u) << shown;
    EXPECT_NE(shown.find("..."), std::string::npos) << shown;
    EXPECT_NE(shown.find("/plan.tkd'"), std::string::npos) << shown;
}
