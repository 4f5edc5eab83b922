// The start of the program tells the user of the autosave copies that runs which did
// not end normally left, naming each file; it says nothing when there are none.
#include "app/zar.h"
#include "platform/Message.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The user's data folder ($XDG_DATA_HOME) in a temporary folder for one test.
class LeftOverAutosaveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(data.isValid());
        m_had = qEnvironmentVariableIsSet("XDG_DATA_HOME");
        m_old = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
        ASSERT_TRUE(QDir(data.path()).mkpath("TosskZAR"));
    }
    void TearDown() override
    {
        if (m_had)
            qputenv("XDG_DATA_HOME", m_old);
        else
            qunsetenv("XDG_DATA_HOME");
    }
    QString copy(const char* name, const char* bytes)
    {
        const QString path = data.path() + "/TosskZAR/" + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    QTemporaryDir data;
    CCaptureMessageSink messages;
    bool m_had = false;
    QByteArray m_old;
};

}  // namespace

TEST_F(LeftOverAutosaveTest, TheStartNamesEachCopyAndHowToOpenIt)
{
    CMessageSinkScope scope(&messages);
    CZarApp::tellOfLeftOverAutosaves();
    EXPECT_TRUE(messages.messages.empty());

    const QString first = copy("temp000-a1b2c3.tkd", "drawing");
    copy("temp000-a1b2c3.lock", "");  // nobody holds it: that run has gone
    CZarApp::tellOfLeftOverAutosaves();
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].str(),
              "ToskZAR did not end normally before: a copy of its unsaved drawing is kept in\n" + first.toStdString() +
                  "\nOpen it with File > Open to get the work back; it stays until you delete it.");

    const QString second = copy("temp000-d4e5f6.tkd", "another drawing");
    CZarApp::tellOfLeftOverAutosaves();
    ASSERT_EQ(messages.messages.size(), 2u);
    EXPECT_EQ(messages.messages[1].str(),
              "ToskZAR did not end normally before: copies of its unsaved drawings are kept in\n" + first.toStdString() +
                  "\n" + second.toStdString() +
                  "\nOpen them with File > Open to get the work back; they stay until you delete them.");
}
