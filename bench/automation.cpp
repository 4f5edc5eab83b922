// Automation calls over the session bus as another program makes them: the built
// program serves on a private bus ("zar -Automation"), and this client adds lines to
// its drawing over one connection. Beside each of ours, the plain reference from the
// same run: a no-op round trip (org.freedesktop.DBus.Peer.Ping) to the same program
// over the same connection, which costs the bus's transport and nothing else.
// Calls are reported as items per second.
//
// - roundTrips: one call, then wait for its answer, as a simple script does;
//   AddLine100k is 100,000 lines added that way.
// - pipelined: a window of calls sent before the answers are read, as a client that
//   does not wait for each answer does; AddLine100k is 100,000 lines added that way.
// - residentAddLine20k: the program's resident growth per line while 20,000 lines are
//   added by round trips into the program's first drawing (it runs first) (per_line), in four steps of 5,000
//   (step1..step4 per line, to show whether it grows as it goes), beside the same
//   growth per call for as many pings (reference_per_call).
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <memory>
#include <vector>

namespace {

const QString kService = QStringLiteral("org.toskzar.ToskZAR");
const QString kDrawing = QStringLiteral("/org/toskzar/ToskZAR/Document/Canvas/Drawing");
const QString kDrawingInterface = QStringLiteral("org.toskzar.ToskZAR.Drawing");
constexpr int kWindow = 256;  // calls in flight in the pipelined runs

// The private bus and the program serving on it, for the whole run.
struct Server {
    QTemporaryDir home;
    QProcess bus;
    QProcess zar;
    QDBusConnection connection{QString()};
    QString error;

    bool start()
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            return fail("dbus-daemon is not installed");
        bus.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        if (!bus.waitForStarted(5000) || !bus.waitForReadyRead(5000))
            return fail("the bus did not start");
        const QString address = QString::fromUtf8(bus.readLine()).trimmed();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        zar.setProcessEnvironment(env);
        zar.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        zar.start(QStringLiteral(ZAR_BINARY), {QStringLiteral("-Automation")});
        if (!zar.waitForStarted(10000))
            return fail("the program did not start");
        connection = QDBusConnection::connectToBus(address, QStringLiteral("bench"));
        if (!connection.isConnected())
            return fail("cannot connect to the private bus");
        QElapsedTimer clock;
        clock.start();
        while (!connection.interface()->isServiceRegistered(kService)) {
            if (clock.elapsed() > 20000 || zar.state() != QProcess::Running)
                return fail("the program does not serve on the bus");
            QThread::msleep(20);
        }
        return true;
    }

    bool fail(const char* why)
    {
        error = QString::fromLatin1(why);
        return false;
    }

    ~Server()
    {
        if (connection.isConnected()) {
            QDBusMessage quit = QDBusMessage::createMethodCall(kService, QStringLiteral("/org/toskzar/ToskZAR/Document"),
                                                               QStringLiteral("org.toskzar.ToskZAR.Document"),
                                                               QStringLiteral("Quit"));
            connection.call(quit, QDBus::Block, 5000);
            connection = QDBusConnection(QString());
            QDBusConnection::disconnectFromBus(QStringLiteral("bench"));
        }
        for (QProcess* p : {&zar, &bus}) {
            if (p->state() == QProcess::NotRunning)
                continue;
            if (p == &bus)
                p->terminate();
            if (!p->waitForFinished(10000)) {
                p->kill();
                p->waitForFinished(3000);
            }
        }
    }
};

Server* g_server = nullptr;

QDBusMessage ping(int)
{
    return QDBusMessage::createMethodCall(kService, kDrawing, QStringLiteral("org.freedesktop.DBus.Peer"),
                                          QStringLiteral("Ping"));
}

QDBusMessage addLine(int i)
{
    QDBusMessage m = QDBusMessage::createMethodCall(kService, kDrawing, kDrawingInterface, QStringLiteral("AddLine"));
    const double x = (i % 400) * 2.5, y = (i / 400 % 400) * 2.5;
    m.setArguments({x, y, x + 2, y + 1});
    return m;
}

bool ready(benchmark::State& state)
{
    if (g_server && g_server->error.isEmpty())
        return true;
    state.SkipWithError(g_server ? g_server->error.toUtf8().constData() : "no server");
    return false;
}

void roundTrips(benchmark::State& state, QDBusMessage (*make)(int))
{
    if (!ready(state))
        return;
    int i = 0;
    for (auto _ : state) {
        const QDBusMessage r = g_server->connection.call(make(i++), QDBus::Block, 10000);
        if (r.type() != QDBusMessage::ReplyMessage) {
            state.SkipWithError(r.errorMessage().toUtf8().constData());
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

void pipelined(benchmark::State& state, QDBusMessage (*make)(int))
{
    if (!ready(state))
        return;
    int i = 0;
    std::vector<QDBusPendingCall> window;
    window.reserve(kWindow);
    for (auto _ : state) {
        window.clear();
        for (int k = 0; k < kWindow; ++k)
            window.push_back(g_server->connection.asyncCall(make(i++), 10000));
        for (QDBusPendingCall& call : window) {
            call.waitForFinished();
            if (call.isError()) {
                state.SkipWithError(call.error().message().toUtf8().constData());
                return;
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * kWindow);
}

// The resident bytes of the serving program (VmRSS), 0 when it cannot be read.
double serverResident()
{
    const QString path = QStringLiteral("/proc/%1/status").arg(g_server->zar.processId());
    double kb = 0;
    if (std::FILE* f = std::fopen(path.toLocal8Bit().constData(), "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "VmRSS: %lf kB", &kb) == 1)
                break;
        std::fclose(f);
    }
    return kb * 1024.0;
}

// n calls made by round trips; false (with the error on state) when one failed.
bool callMany(benchmark::State& state, QDBusMessage (*make)(int), int first, int n)
{
    for (int i = first; i < first + n; ++i) {
        const QDBusMessage r = g_server->connection.call(make(i), QDBus::Block, 10000);
        if (r.type() != QDBusMessage::ReplyMessage) {
            state.SkipWithError(r.errorMessage().toUtf8().constData());
            return false;
        }
    }
    return true;
}

void residentAddLine20k(benchmark::State& state)
{
    if (!ready(state))
        return;
    constexpr int kSteps = 4, kStep = 5000;
    for (auto _ : state) {
        const double pingBefore = serverResident();
        if (!callMany(state, ping, 0, kSteps * kStep))
            return;
        state.counters["reference_per_call"] = (serverResident() - pingBefore) / (kSteps * kStep);
        const double before = serverResident();
        double last = before;
        for (int k = 0; k < kSteps; ++k) {
            if (!callMany(state, addLine, k * kStep, kStep))
                return;
            const double now = serverResident();
            state.counters["step" + std::to_string(k + 1)] = (now - last) / kStep;
            last = now;
        }
        state.counters["per_line"] = (last - before) / (kSteps * kStep);
        state.counters["resident_MB"] = last / (1024.0 * 1024.0);
    }
}

// First, so that it finds the program's drawing empty.
BENCHMARK(residentAddLine20k)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(roundTrips, Reference_Ping, ping)->UseRealTime();
BENCHMARK_CAPTURE(roundTrips, AddLine, addLine)->UseRealTime();
BENCHMARK_CAPTURE(pipelined, Reference_Ping, ping)->UseRealTime();
BENCHMARK_CAPTURE(pipelined, AddLine, addLine)->UseRealTime();
BENCHMARK_CAPTURE(roundTrips, AddLine100k, addLine)
    ->Iterations(100000)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
// 100,000 calls (391 windows of 256) by a client that does not wait for each answer.
BENCHMARK_CAPTURE(pipelined, Reference_Ping100k, ping)
    ->Iterations(391)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(pipelined, AddLine100k, addLine)
    ->Iterations(391)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    auto server = std::make_unique<Server>();
    if (!server->start())
        std::fprintf(stderr, "automation benchmarks skipped: %s\n", server->error.toUtf8().constData());
    g_server = server.get();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_server = nullptr;
    return 0;
}
