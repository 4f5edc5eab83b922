// Creatable classes by ProgID, the server registration written into the
// settings, the running-object table, the application lock and the
// registration switches of the command line.
#include "platform/ClassFactory.h"
#include "platform/Settings.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The two ids differ in their first field alone, so a lookup has to compare that field to tell the
// classes apart.
const CLSID CLSID_TestWindow{0x7A2B0001, 0xAAAA, 0xBBBB, {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80}};
const CLSID CLSID_TestDocument{0x7A2B0002, 0xAAAA, 0xBBBB, {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80}};

// Makes its lifetime visible from outside: construction takes one application lock, destruction
// gives it back and adds one to the caller's counter. The counter is borrowed, so it must outlive
// every object that points to it.
class CCountedObject : public CCmdTarget {
public:
    explicit CCountedObject(int* deaths) : m_deaths(deaths)
    {
        // Without this call CreateObject cannot hand the object out; CreatorWithoutAnObjectFails
        // shows a bare CCmdTarget ending in E_OUTOFMEMORY.
        EnableAutomation();
        AfxOleLockApp();  // like a Window: the program stays while it exists
    }
    ~CCountedObject() override
    {
        AfxOleUnlockApp();
        ++*m_deaths;
    }

private:
    int* m_deaths;
};

// Points the settings at a fresh file in a temporary directory and undoes the process-wide state
// afterwards, so no test sees the registrations of another. Test objects count their deaths in the
// fixture's own counter.
class ClassFactoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so no test goes on without its
        // own settings file.
        ASSERT_TRUE(dir.isValid());
        ini = dir.filePath("zar.ini").toStdString();
        setSettingsFile(ini.c_str());
    }
    void TearDown() override
    {
        // Settings path, running-object table and unlock handler outlive the fixture, so they are
        // reset by hand. The table is emptied while the deaths counter still exists, because a
        // last release there runs ~CCountedObject. The handler has to go because
        // LastUnlockRunsTheHandlerOnce installs one that refers to a local variable.
        setSettingsFile("");
        revokeAllActiveObjects();
        setAppUnlockedHandler(nullptr);
    }

    QTemporaryDir dir;
    std::string ini;
    int deaths = 0;
};

}  // namespace

TEST_F(ClassFactoryTest, CreateByProgIDOnlyWhileRegistered)
{
    // Building the factory makes the ProgID known but does not register it; the two error codes
    // below tell these states apart.
    COleObjectFactory window(CLSID_TestWindow, "ToskZAR.Window", [this] { return new CCountedObject(&deaths); });
    // A non-null value that is not a real interface pointer, used just to prove that a failed
    // CreateObject sets the output to null. It must not be dereferenced.
    IDispatch* p = reinterpret_cast<IDispatch*>(this);
    EXPECT_EQ(CreateObject("ToskZAR.Window", &p), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(CreateObject("ToskZAR.Nothing", &p), CO_E_CLASSSTRING);

    ASSERT_TRUE(COleObjectFactory::RegisterAll());
    EXPECT_TRUE(window.IsRegistered());
    // ProgIDs are matched in any case; every request gets an object of its own.
    IDispatch* a = nullptr;
    IDispatch* b = nullptr;
    ASSERT_EQ(CreateObject("toskzar.WINDOW", &a), S_OK);
    ASSERT_EQ(CreateObject("ToskZAR.Window", &b), S_OK);
    EXPECT_NE(a, b);
    EXPECT_EQ(CCmdTarget::FromIDispatch(a)->GetRefCount(), 1u);  // the caller's reference
    // One lock per living object: two objects make 2, and the two releases below bring it back to
    // 0.
    EXPECT_EQ(afxOleLockCount(), 2);
    a->Release();
    b->Release();
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(afxOleLockCount(), 0);

    CDispatchDriver driver;
    EXPECT_TRUE(driver.CreateDispatch("ToskZAR.Window"));
    // The driver held the sole reference, so letting go destroys the third object.
    driver.ReleaseDispatch();
    EXPECT_EQ(deaths, 3);

    // The factory itself still exists after Revoke, so the answer is "class not registered" and
    // not "unknown ProgID".
    window.Revoke();
    EXPECT_EQ(CreateObject("ToskZAR.Window", &a), REGDB_E_CLASSNOTREG);
}

TEST_F(ClassFactoryTest, MultiInstanceFactoryServesOneObject)
{
    // The final true makes the factory serve a single CreateObject and then drop its registration.
    // The window factory in the previous test, built without it, served three requests in a row.
    COleObjectFactory document(CLSID_TestDocument, "ToskZar.Document",
                               [this] { return new CCountedObject(&deaths); }, true);
    document.Register();
    IDispatch* p = nullptr;
    ASSERT_EQ(CreateObject("ToskZar.Document", &p), S_OK);
    EXPECT_FALSE(document.IsRegistered());  // the next client needs a program of its own
    IDispatch* q = nullptr;
    EXPECT_EQ(CreateObject("ToskZar.Document", &q), REGDB_E_CLASSNOTREG);
    p->Release();
    // In-process creation does not depend on the running registration.
    ASSERT_EQ(document.CreateInstance(&q), S_OK);
    q->Release();
    // One object came from CreateObject and one from CreateInstance, and each died with its single
    // reference.
    EXPECT_EQ(deaths, 2);
}

TEST_F(ClassFactoryTest, CreatorWithoutAnObjectFails)
{
    // Two ways for a creator to fail: it returns no object, or an object without automation. Both
    // reach the caller as E_OUTOFMEMORY with a null pointer.
    COleObjectFactory broken(CLSID_TestWindow, "ToskZAR.Broken", [] { return static_cast<CCmdTarget*>(nullptr); });
    COleObjectFactory plain(CLSID_TestDocument, "ToskZAR.Plain", [] { return new CCmdTarget; });  // no automation
    broken.Register();
    plain.Register();
    IDispatch* p = nullptr;
    EXPECT_EQ(CreateObject("ToskZAR.Broken", &p), E_OUTOFMEMORY);
    EXPECT_EQ(CreateObject("ToskZAR.Plain", &p), E_OUTOFMEMORY);
    EXPECT_EQ(p, nullptr);
}

TEST_F(ClassFactoryTest, RegServerWritesAndUnregServerRemovesTheProgIDs)
{
    {
        COleObjectFactory window(CLSID_TestWindow, "ToskZAR.Window", [this] { return new CCountedObject(&deaths); });
        COleObjectFactory document(CLSID_TestDocument, "ToskZar.Document",
                                   [this] { return new CCountedObject(&deaths); }, true);
        // Constructing the factories writes nothing; the entries appear with
        // UpdateRegistryAll(true).
        EXPECT_FALSE(isProgIDRegistered("ToskZAR.Window"));
        ASSERT_TRUE(COleObjectFactory::UpdateRegistryAll(true));
        EXPECT_EQ(COleObjectFactory::FromProgID("TOSKZAR.DOCUMENT"), &document);
    }
    // The factories are gone (as in another run of the program): the
    // registration alone answers now, from the settings file.
    EXPECT_EQ(COleObjectFactory::FromProgID("ToskZAR.Window"), nullptr);
    EXPECT_TRUE(isProgIDRegistered("ToskZAR.Window"));
    EXPECT_TRUE(isProgIDRegistered("ToskZar.Document"));
    CLSID clsid;
    ASSERT_EQ(CLSIDFromProgID("ToskZar.Document", &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_TestDocument);
    // The last eight bytes of the id are split two and six in the text form: 1020, then
    // 304050607080.
    EXPECT_EQ(GetProfileString("Automation", "ToskZAR.Window"), "{7A2B0001-AAAA-BBBB-1020-304050607080}");
    // Find gives -1 when the switch is missing and 0 when nothing precedes it, so a result above 0
    // also demands text in front of the switch.
    EXPECT_TRUE(GetProfileString("Automation", "Server").Find(" -Automation") > 0);
    // Reading the file itself shows that the entries reached the disk and do not merely sit in
    // memory.
    QFile file(QString::fromStdString(ini));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("ToskZAR.Window"));
    file.close();

    {
        // The factories are rebuilt with the same ids because UpdateRegistryAll takes a flag and
        // no names.
        COleObjectFactory window(CLSID_TestWindow, "ToskZAR.Window", [this] { return new CCountedObject(&deaths); });
        COleObjectFactory document(CLSID_TestDocument, "ToskZar.Document",
                                   [this] { return new CCountedObject(&deaths); }, true);
        ASSERT_TRUE(COleObjectFactory::UpdateRegistryAll(false));
    }
    EXPECT_FALSE(isProgIDRegistered("ToskZAR.Window"));
    EXPECT_FALSE(isProgIDRegistered("ToskZar.Document"));
    EXPECT_EQ(CLSIDFromProgID("ToskZAR.Window", &clsid), CO_E_CLASSSTRING);
    EXPECT_FALSE(isProgIDRegistered("Server"));  // the server entry is not a class
    // The entries themselves are gone, not left behind empty.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray left = file.readAll();
    EXPECT_FALSE(left.contains("ToskZAR.Window")) << left.toStdString();
    EXPECT_FALSE(left.contains("Server")) << left.toStdString();
    // Writing and removing the registration, and looking ProgIDs up, must not run a creator.
    EXPECT_EQ(deaths, 0);
}

TEST_F(ClassFactoryTest, RunningObjectTable)
{
    // Both objects start with one reference owned by the test, so the count of 2 further down is
    // that one plus the table's.
    auto* first = new CCountedObject(&deaths);
    auto* second = new CCountedObject(&deaths);
    IDispatch* p = reinterpret_cast<IDispatch*>(this);
    EXPECT_EQ(GetActiveObject(CLSID_TestDocument, &p), MK_E_UNAVAILABLE);
    EXPECT_EQ(p, nullptr);

    DWORD c1 = 0, c2 = 0;
    ASSERT_EQ(RegisterActiveObject(first, CLSID_TestDocument, &c1), S_OK);
    ASSERT_EQ(RegisterActiveObject(second, CLSID_TestDocument, &c2), S_OK);
    // A cookie names one registration, not the class: two entries under the same CLSID can be
    // revoked separately.
    EXPECT_NE(c1, c2);
    EXPECT_EQ(first->GetRefCount(), 2u);  // the table keeps the object alive

    ASSERT_EQ(GetActiveObject(CLSID_TestDocument, &p), S_OK);
    EXPECT_EQ(p, static_cast<IDispatch*>(second));  // the latest registration
    p->Release();
    EXPECT_EQ(GetActiveObject(CLSID_TestWindow, &p), MK_E_UNAVAILABLE);

    first->Release();  // only the table holds it now
    EXPECT_EQ(deaths, 0);
    // Revoking the newer entry uncovers the older one, which the next successful lookup returns.
    // The second object survives on the test's own reference until its Release below.
    EXPECT_EQ(RevokeActiveObject(c2), S_OK);
    EXPECT_EQ(RevokeActiveObject(c2), E_INVALIDARG);
    ASSERT_EQ(GetActiveObject(CLSID_TestDocument, &p), S_OK);
    EXPECT_EQ(p, static_cast<IDispatch*>(first));
    p->Release();
    // The table held the last reference to the first object, so revoking its entry destroys it.
    EXPECT_EQ(RevokeActiveObject(c1), S_OK);
    EXPECT_EQ(deaths, 1);
    second->Release();
    EXPECT_EQ(deaths, 2);
}

TEST_F(ClassFactoryTest, LastUnlockRunsTheHandlerOnce)
{
    int calls = 0;
    setAppUnlockedHandler([&calls] { ++calls; });
    // The count runs 1, 2, 1, 0 and then stays at 0. The handler fires on the step from 1 to 0,
    // not on the step from 2 to 1.
    AfxOleLockApp();
    AfxOleLockApp();
    AfxOleUnlockApp();
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(AfxOleCanExitApp());
    AfxOleUnlockApp();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(AfxOleCanExitApp());
    AfxOleUnlockApp();  // not below zero, no second call
    EXPECT_EQ(afxOleLockCount(), 0);
    EXPECT_EQ(calls, 1);
}

TEST(ServerSwitchTest, OnlyTheLastTextOfTheCommandLineCounts)
{
    // A switch counts when it is the whole last word, starts with a slash or a dash and matches in
    // any case. A file name after it, an extra letter or a missing slash gives none.
    const struct {
        const char* line;
        ServerSwitch expected;
    } cases[] = {
        {"zar /RegServer", ServerSwitch::regServer},
        {"zar -unregserver", ServerSwitch::unregServer},
        {"/usr/local/bin/zar -REGSERVER", ServerSwitch::regServer},  // slashes of the path are scanned too
        {"/opt/my-tools/zar /UnregServer", ServerSwitch::unregServer},
        {"zar /RegServer drawing.tkd", ServerSwitch::none},
        {"zar /RegServerX", ServerSwitch::none},
        {"zar RegServer", ServerSwitch::none},
        {"zar", ServerSwitch::none},
        {"", ServerSwitch::none},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseServerSwitch(c.line), c.expected) << c.line;
}

TEST(GuidTest, TextFormRoundTrips)
{
    const GUID g{0x0123ABCD, 0x4567, 0x89EF, {0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10}};
    EXPECT_EQ(guidToString(g), "{0123ABCD-4567-89EF-FEDC-BA9876543210}");
    GUID back;
    ASSERT_TRUE(guidFromString("{0123abcd-4567-89ef-fedc-ba9876543210}", back));
    EXPECT_EQ(back, g);
    // Parsing accepts lower case and a missing pair of braces, while guidToString writes upper
    // case with braces.
    ASSERT_TRUE(guidFromString("0123ABCD-4567-89EF-FEDC-BA9876543210", back));
    EXPECT_EQ(back, g);
    // In turn: empty text, one digit short, an underscore where a dash belongs, and a G among the
    // hex digits.
    for (const char* bad : {"", "{0123ABCD-4567-89EF-FEDC-BA987654321}", "{0123ABCD_4567-89EF-FEDC-BA9876543210}",
                            "{0123ABCG-4567-89EF-FEDC-BA9876543210}"}) {
        GUID untouched = g;
        EXPECT_FALSE(guidFromString(bad, untouched)) << bad;
        EXPECT_EQ(untouched, g);
    }
}
