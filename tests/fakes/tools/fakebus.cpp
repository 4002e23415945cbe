// fakebus: a simulated installation to try the program against by hand.
//
//   fakebus [--tcp PORT] [--pty] [--module G.A:TYPE:FIRMWARE[:FACTORY]]...
//           [--no-echo] [--time-scale X] [--split] [--garbage HEX]
//           [--drop-after N]
//
// Listens on 127.0.0.1:PORT (default 10001) and/or opens a pty whose path it
// prints (set that path as the program's serial port). Every word received
// is printed with its time, function and group. Modules answer version,
// reboot, read-out and parameter questions and store what is programmed.
// Commands on standard input, one per line:
//   word LSB MSB        send a word from the bus (decimal or 0x.. hex)
//   announce G.A        the module at G.A announces itself (System word)
//   memory G.A          print the module's memory
//   close               drop every client (a vanished peer)
//   quit
// Stop with Ctrl+C or quit.
#include "fakes/bus/FakeBus.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTextStream>
#include <unistd.h>
#include <csignal>

using trv::fake::FakeBus;
using trv::fake::FakeBusModule;

namespace {

// Indexed by the high four bits of a word's second byte, so the order is fixed and all sixteen
// entries are needed: w.msb >> 4 is at most 15 and stays within the table.
const char *const kFunctions[16] = {"Null", "Reset", "Toggle", "Set", "Misc", "Status", "Timer/Direct", "Value",
                                    "Dimmer", "Readout", "Teller", "System", "Settings", "Select", "Data", "Program"};

// Fills m from the text and returns false when the form or a range is wrong; m may then be partly
// filled, so the caller must drop it. "0.12:7:20" gives group 0, address 12, type 7, firmware 20,
// and, without a fourth part, factory address 12.
bool parseModule(const QString &text, FakeBusModule &m)
{
    // G.A:TYPE:FIRMWARE[:FACTORY]
    const QStringList parts = text.split(QLatin1Char(':'));
    const QStringList ga = parts.value(0).split(QLatin1Char('.'));
    // Tested before ga[1], parts[1] and parts[2] are indexed below. Parts after the fourth are
    // ignored.
    if (parts.size() < 3 || ga.size() != 2)
        return false;
    bool ok1 = false, ok2 = false, ok3 = false, ok4 = false;
    m.group = ga[0].toInt(&ok1);
    m.address = ga[1].toInt(&ok2);
    m.type = parts[1].toInt(&ok3);
    m.firmware = parts[2].toInt(&ok4);
    // The group must fit four bits and the address one byte. Type and firmware need only be
    // numbers; their range is not checked.
    if (!(ok1 && ok2 && ok3 && ok4) || m.group < 0 || m.group > 15 || m.address < 0 || m.address > 255)
        return false;
    m.factoryAddress = parts.size() > 3 ? parts[3].toInt() : m.address;
    // "0.12:7:20" is in the factory state; "1.12:7:20" is not, because of its group, nor is
    // "0.12:7:20:9", because its address differs from the factory one.
    m.factoryState = m.group == 0 && m.address == m.factoryAddress;
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("fakebus"));
    std::signal(SIGINT, [](int) { QCoreApplication::quit(); });
    std::signal(SIGTERM, [](int) { QCoreApplication::quit(); });

    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Simulated installation bus (loopback TCP and pty)."));
    p.addHelpOption();
    p.addOption({QStringLiteral("tcp"), QStringLiteral("TCP port on 127.0.0.1 (0: none)."), QStringLiteral("port"),
                 QStringLiteral("10001")});
    p.addOption({QStringLiteral("pty"), QStringLiteral("Also open a pty with the serial framing.")});
    p.addOption({QStringLiteral("module"), QStringLiteral("A module G.A:TYPE:FIRMWARE[:FACTORY] (repeatable)."),
                 QStringLiteral("spec")});
    p.addOption({QStringLiteral("no-echo"), QStringLiteral("Do not echo received words.")});
    p.addOption({QStringLiteral("time-scale"), QStringLiteral("Multiply every delay (0.1: ten times faster)."),
                 QStringLiteral("x"), QStringLiteral("1")});
    p.addOption({QStringLiteral("split"), QStringLiteral("Write TCP in pieces that cut words in two.")});
    p.addOption({QStringLiteral("garbage"), QStringLiteral("Hex bytes sent before every serial word."),
                 QStringLiteral("hex")});
    p.addOption({QStringLiteral("drop-after"), QStringLiteral("Drop every client after each N words (0: never)."),
                 QStringLiteral("n"), QStringLiteral("0")});
    // Ends the program itself on --help or an unknown option, so the code below runs only with
    // options that were declared above.
    p.process(app);

    // Declared before the bus, whose onWord handler keeps a reference to it, so it is destroyed
    // after the bus.
    QTextStream out(stdout);
    FakeBus bus;
    bus.setEcho(!p.isSet(QStringLiteral("no-echo")));
    bus.setSplitTcpWrites(p.isSet(QStringLiteral("split")));
    bus.setTimeScale(p.value(QStringLiteral("time-scale")).toDouble());
    bus.setDropAfterWords(p.value(QStringLiteral("drop-after")).toInt());
    if (p.isSet(QStringLiteral("garbage")))
        bus.setSerialGarbage(QByteArray::fromHex(p.value(QStringLiteral("garbage")).toLatin1()));

    // --module may be given several times. The first bad one stops the program with status 2, used
    // for wrong arguments; a port or pty that cannot be opened gives status 1.
    for (const QString &spec : p.values(QStringLiteral("module"))) {
        FakeBusModule m;
        if (!parseModule(spec, m)) {
            QTextStream(stderr) << "fakebus: bad module '" << spec << "' (want G.A:TYPE:FIRMWARE[:FACTORY])\n";
            return 2;
        }
        bus.addModule(m);
        out << "module " << m.group << "." << m.address << " type " << m.type << " firmware " << m.firmware
            << Qt::endl;
    }

    // Text that is not a number reads as 0, which means no TCP. As the default is 10001, --pty
    // alone still listens on TCP; "--tcp 0 --pty" serves the pty only.
    const int port = p.value(QStringLiteral("tcp")).toInt();
    if (port > 0) {
        if (!bus.listenTcp(quint16(port))) {
            QTextStream(stderr) << "fakebus: cannot listen on 127.0.0.1:" << port << "\n";
            return 1;
        }
        out << "listening on 127.0.0.1:" << bus.tcpPort() << Qt::endl;
    }
    if (p.isSet(QStringLiteral("pty"))) {
        const QString path = bus.openPty();
        if (path.isEmpty()) {
            QTextStream(stderr) << "fakebus: cannot open a pty\n";
            return 1;
        }
        out << "serial port: " << path << Qt::endl;
    }
    if (port <= 0 && !p.isSet(QStringLiteral("pty"))) {
        QTextStream(stderr) << "fakebus: nothing to serve (use --tcp PORT and/or --pty)\n";
        return 2;
    }

    // The second byte holds two things: 53 (0x35) prints as "Set 5", since 53 >> 4 is 3 and 53 &
    // 15 is 5. Qt::endl flushes, so each word shows at once even when the output goes to a pipe.
    bus.onWord = [&out](const FakeBus::Word &w) {
        out << QString::asprintf("%8lld ms  %s  %3u %3u  %s %u", static_cast<long long>(w.atMs),
                                 w.via == FakeBus::Transport::Serial ? "COM" : "TCP", w.lsb, w.msb,
                                 kFunctions[w.msb >> 4], unsigned(w.msb & 15))
            << Qt::endl;
    };

    // Commands from standard input.
    QSocketNotifier stdinNotifier(STDIN_FILENO, QSocketNotifier::Read);
    // Bytes after the last line break wait here for the next read, as a command may arrive in
    // pieces.
    QByteArray pending;
    QObject::connect(&stdinNotifier, &QSocketNotifier::activated, [&] {
        char buf[256];
        // A plain read, not a buffered stream: a stream could take in lines that the notifier
        // would then no longer report. What does not fit in buf stays readable and activates the
        // notifier again.
        const ssize_t r = ::read(STDIN_FILENO, buf, sizeof buf);
        if (r <= 0) {
            // At end of file the descriptor stays readable, so an enabled notifier would fire
            // without end.
            stdinNotifier.setEnabled(false); // end of input: keep serving
            return;
        }
        pending.append(buf, r);
        qsizetype nl;
        // One read can bring several commands: "close\nwor" runs close and keeps "wor".
        while ((nl = pending.indexOf('\n')) >= 0) {
            const QStringList cmd =
                QString::fromUtf8(pending.left(nl)).simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
            pending.remove(0, nl + 1);
            if (cmd.isEmpty())
                continue;
            bool ok1 = false, ok2 = false;
            // value(1) is empty when there is no argument; ga then has one part, and a bare
            // "announce" falls through to the help line.
            const QStringList ga = cmd.value(1).split(QLatin1Char('.'));
            if (cmd[0] == QLatin1String("word") && cmd.size() == 3) {
                // Base 0 lets the prefix choose: 0x10 is 16, and a leading zero means octal, so
                // 010 is 8.
                const uint lsb = cmd[1].toUInt(&ok1, 0), msb = cmd[2].toUInt(&ok2, 0);
                // The range is tested before the casts to a byte, which would turn 256 into 0.
                if (ok1 && ok2 && lsb < 256 && msb < 256)
                    bus.inject(std::uint8_t(lsb), std::uint8_t(msb));
                else
                    out << "word wants two bytes" << Qt::endl;
            } else if ((cmd[0] == QLatin1String("announce") || cmd[0] == QLatin1String("memory")) && ga.size() == 2) {
                FakeBusModule *m = bus.module(ga[0].toInt(), ga[1].toInt());
                if (!m) {
                    out << "no module at " << cmd[1] << Qt::endl;
                } else if (cmd[0] == QLatin1String("announce")) {
                    bus.announce(*m);
                } else {
                    out << "params " << m->param1 << " " << m->param2 << Qt::endl;
                    for (const auto &[bank, lines] : m->memory)
                        for (const auto &[line, v] : lines)
                            out << "bank " << bank << " line " << line << ": " << v.first << " " << v.second
                                << Qt::endl;
                }
            } else if (cmd[0] == QLatin1String("close")) {
                bus.closeClients();
            } else if (cmd[0] == QLatin1String("quit")) {
                // Only ends the event loop once this handler returns; commands already read after
                // "quit" are still run.
                QCoreApplication::quit();
            } else {
                out << "commands: word LSB MSB | announce G.A | memory G.A | close | quit" << Qt::endl;
            }
        }
    });
    return app.exec();
}
