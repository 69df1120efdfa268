/*
 * Simulates the handheld programmer with files in a "handheld" folder under the home directory.
 * The "plugged" file stands for the device being attached, memory.bin holds its memory, "trace"
 * turns on logging to trace.log, and "fault" lists failures to play back. OpenPDA loads the faults
 * and the memory while holding a lock file on the memory. Each matching fault is used once and
 * removed from both the list and the file. ClosePDA saves the memory only if an exchange changed
 * it. install makes this object the global handheld, and the destructor closes it and undoes that.
 */
#include "handheld/VirtualHandheld.h"

#include "common/Clock.h"
#include "common/OwnerFiles.h"

#include <QDir>
#include <QFile>

using namespace HandheldResult;

namespace {
constexpr qint64 FaultFileLimit = 64 * 1024;

// Accepts up to eight hex digits with an optional "0x" prefix. For example, "0x1F" gives 31. An
// empty text or a ninth digit fails and returns 0.
uint32_t parseHex(const QString& text, bool* ok)
{
    QString t = text;
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        t = t.mid(2);
    *ok = !t.isEmpty() && t.size() <= 8;
    return *ok ? t.toUInt(ok, 16) : 0;
}
} // namespace

VirtualHandheld::VirtualHandheld(const QString& home) : m_home(home) {}

VirtualHandheld::~VirtualHandheld()
{
    // Closing first saves changed memory and releases the lock before this object stops being the
    // global handheld.
    ClosePDA();
    uninstall();
}

void VirtualHandheld::install()
{
    SetTheHandheld(this);
}

void VirtualHandheld::uninstall()
{
    // Only clears the global when it still points here, so another installed handheld is left
    // alone.
    if (&TheHandheld() == this)
        SetTheHandheld(nullptr);
}

QString VirtualHandheld::folder() const
{
    return m_home + QStringLiteral("/handheld");
}

QString VirtualHandheld::memoryPath() const
{
    return folder() + QStringLiteral("/memory.bin");
}

bool VirtualHandheld::plugged() const
{
    QFileInfo f(folder() + QStringLiteral("/plugged"));
    // A symbolic link named "plugged" does not count as a plugged device.
    return f.exists() && !f.isSymLink();
}

bool VirtualHandheld::setPlugged(bool on, QString* error)
{
    if (!OwnerFiles::ensureFolder(folder(), error))
        return false;
    const QString path = folder() + QStringLiteral("/plugged");
    return on ? OwnerFiles::write(path, QByteArray(), error) : OwnerFiles::remove(path, error);
}

bool VirtualHandheld::setTrace(bool on, QString* error)
{
    if (!OwnerFiles::ensureFolder(folder(), error))
        return false;
    const QString path = folder() + QStringLiteral("/trace");
    return on ? OwnerFiles::write(path, QByteArray(), error) : OwnerFiles::remove(path, error);
}

bool VirtualHandheld::addFault(const QString& line, QString* error)
{
    const QStringList w = line.simplified().split(QLatin1Char(' '));
    bool ok1 = false, ok2 = true;
    const QString kind = w.value(0);
    // Accepted forms: "exchange K CODE" with a decimal K above 0 and a hex CODE; "status CMD S"
    // with both decimal and below 256; "open CODE" and "version CODE" with one hex code. Any other
    // kind leaves ok1 false and is rejected.
    if (kind == QLatin1String("exchange") && w.size() == 3) {
        ok1 = w[1].toUInt(&ok1) > 0 && ok1;
        parseHex(w[2], &ok2);
    } else if (kind == QLatin1String("status") && w.size() == 3) {
        ok1 = w[1].toUInt(&ok1) < 256 && ok1;
        ok2 = w[2].toUInt(&ok2) < 256 && ok2;
    } else if ((kind == QLatin1String("open") || kind == QLatin1String("version")) && w.size() == 2) {
        parseHex(w[1], &ok1);
    }
    if (!ok1 || !ok2) {
        if (error)
            *error = QStringLiteral(
                         "'%1' is not a fault: exchange K CODE | status CMD S | open CODE | version CODE")
                         .arg(line);
        return false;
    }
    if (!OwnerFiles::ensureFolder(folder(), error))
        return false;
    QByteArray data;
    const QString path = folder() + QStringLiteral("/fault");
    // A missing fault file is not an error: the new line simply starts an empty file.
    if (OwnerFiles::read(path, FaultFileLimit, &data, error) == OwnerFiles::Read::Failed)
        return false;
    // The stored line is the normalised one. For example, "  status  240   3 " is written as
    // "status 240 3".
    return OwnerFiles::write(path, data + w.join(QLatin1Char(' ')).toLatin1() + '\n', error);
}

bool VirtualHandheld::clearFaults(QString* error)
{
    return OwnerFiles::remove(folder() + QStringLiteral("/fault"), error);
}

QList<VirtualHandheld::Fault> VirtualHandheld::readFaults()
{
    QByteArray data;
    QList<Fault> list;
    if (OwnerFiles::read(folder() + QStringLiteral("/fault"), FaultFileLimit, &data) != OwnerFiles::Read::Ok)
        return list;
    for (const QByteArray& line : data.split('\n')) {
        const QStringList w = QString::fromLatin1(line).simplified().split(QLatin1Char(' '));
        Fault f;
        f.kind = w.value(0);
        bool ok = false;
        // For "exchange" and "status", ok reflects only the second argument, so the first one
        // reads as 0 if it does not parse.
        if (f.kind == QLatin1String("exchange"))
            f.a = w.value(1).toUInt(), f.b = parseHex(w.value(2), &ok);
        else if (f.kind == QLatin1String("status"))
            f.a = w.value(1).toUInt(), f.b = w.value(2).toUInt(&ok);
        else if (f.kind == QLatin1String("open") || f.kind == QLatin1String("version"))
            f.a = parseHex(w.value(1), &ok);
        // Blank lines and unknown kinds leave ok false and are skipped.
        if (ok)
            list << f;
    }
    return list;
}

// Removes the first fault of that kind (and first argument) from the file.
void VirtualHandheld::dropFault(const QString& kind, uint32_t a)
{
    QByteArray data, kept;
    const QString path = folder() + QStringLiteral("/fault");
    if (OwnerFiles::read(path, FaultFileLimit, &data) != OwnerFiles::Read::Ok)
        return;
    bool dropped = false;
    for (const QByteArray& line : data.split('\n')) {
        const QStringList w = QString::fromLatin1(line).simplified().split(QLatin1Char(' '));
        bool ok = false;
        // The first argument is read the same way addFault checked it: hex for open and version,
        // decimal otherwise.
        const uint32_t first = kind == QLatin1String("open") || kind == QLatin1String("version")
                                   ? parseHex(w.value(1), &ok)
                                   : w.value(1).toUInt(&ok);
        if (!dropped && w.value(0) == kind && ok && first == a) {
            dropped = true;
            continue;
        }
        // Blank lines are dropped. A file with no line left is removed rather than kept empty.
        if (!line.trimmed().isEmpty())
            kept += line + '\n';
    }
    if (kept.isEmpty())
        OwnerFiles::remove(path);
    else
        OwnerFiles::write(path, kept);
}

bool VirtualHandheld::lockMemory(QString* error)
{
    if (!OwnerFiles::ensureFolder(folder(), error))
        return false;
    // The lock is held in m_lock for as long as the link is open. releaseMemory frees it.
    m_lock = std::make_unique<OwnerFiles::Lock>(memoryPath() + QStringLiteral(".lock"));
    if (!m_lock->locked()) {
        *error = m_lock->error();
        m_lock.reset();
        return false;
    }
    return true;
}

bool VirtualHandheld::readMemory(HandheldMemory* memory, QString* error)
{
    // A lock already held is reused, so a second read does not lock again.
    if (!m_lock && !lockMemory(error))
        return false;
    QByteArray data;
    switch (OwnerFiles::read(memoryPath(), HandheldMemory::Size, &data, error)) {
    case OwnerFiles::Read::Failed:
        releaseMemory();
        return false;
    case OwnerFiles::Read::Missing:
        *memory = HandheldMemory();
        return true;
    case OwnerFiles::Read::Ok:
        break;
    }
    if (!memory->load(data)) {
        *error = QStringLiteral("the programmer's memory %1 is damaged; move it away to start afresh")
                     .arg(memoryPath());
        // On every failure the lock is released, so a failed open leaves nothing held.
        releaseMemory();
        return false;
    }
    return true;
}

bool VirtualHandheld::saveMemory(const HandheldMemory& memory, QString* error)
{
    return OwnerFiles::write(memoryPath(), memory.bytes(), error);
}

void VirtualHandheld::releaseMemory()
{
    m_lock.reset();
}

void VirtualHandheld::SetPDAGuestAdress(int address)
{
    m_guestAddress = address;
}

uint32_t VirtualHandheld::OpenPDA()
{
    // Opening twice is a no-op, and the faults and memory are not read again.
    if (m_open)
        return Success;
    if (!plugged())
        return NotConnected;
    m_faults = readFaults();
    for (const Fault& f : m_faults)
        if (f.kind == QLatin1String("open")) {
            dropFault(f.kind, f.a);
            // An "open" fault becomes the result and is used up. The link stays closed and no
            // memory is read.
            return f.a;
        }
    if (!readMemory(&m_memory, &m_error))
        return DeviceFailed;
    m_open = true;
    m_dirty = false;
    // Exchanges are counted from 1 for each open link, which is what "exchange K" faults refer to.
    m_exchanges = 0;
    // Tracing is decided at open. Creating or removing "trace" takes effect on the next open.
    m_tracing = QFileInfo::exists(folder() + QStringLiteral("/trace"));
    return Success;
}

void VirtualHandheld::ClosePDA()
{
    if (!m_open)
        return;
    // If saving fails, the error is only logged, and this link's changes are lost.
    if (m_dirty && !saveMemory(m_memory, &m_error))
        qWarning("handheld: %s", qPrintable(m_error));
    m_open = false;
    m_dirty = false;
    releaseMemory();
}

uint32_t VirtualHandheld::PDATransceiv(const PdaRequest& request, PdaReply* reply)
{
    if (!m_open)
        return LinkClosed;
    ++m_exchanges;
    // The command is byte 2 of the request. Shorter requests count as command 0.
    const uint8_t command = uint8_t(request.bytes.size() > 2 ? request.bytes.at(2) : 0);
    for (int i = 0; i < m_faults.size(); ++i) {
        const Fault f = m_faults.at(i);
        // The first fault in list order that matches wins. An exchange fault returns its code as a
        // transport error and leaves *reply as it was.
        if (f.kind == QLatin1String("exchange") && f.a == uint32_t(m_exchanges)) {
            m_faults.removeAt(i);
            dropFault(f.kind, f.a);
            trace(request, f.b, *reply);
            return f.b;
        }
        if (f.kind == QLatin1String("status") && f.a == command) {
            m_faults.removeAt(i);
            dropFault(f.kind, f.a);
            *reply = Pda::reply(uint8_t(f.b), command);
            trace(request, 0, *reply);
            return Success;
        }
    }
    *reply = m_memory.answer(request, Clock::now());
    // Only the two read-only queries leave the memory clean. Any other command causes a save at
    // close.
    if (command != Pda::RecordInfo && command != Pda::LockSummary)
        m_dirty = true; // 240 marks locks as read
    trace(request, 0, *reply);
    return Success;
}

uint32_t VirtualHandheld::GetPDAVersion(uint8_t version[3])
{
    if (!m_open)
        return LinkClosed;
    // A "version" fault is returned in place of the version and used up. The version bytes are
    // then left unwritten.
    for (int i = 0; i < m_faults.size(); ++i)
        if (m_faults.at(i).kind == QLatin1String("version")) {
            const uint32_t code = m_faults.at(i).a;
            dropFault(m_faults.at(i).kind, code);
            m_faults.removeAt(i);
            return code;
        }
    for (int i = 0; i < 3; ++i)
        version[i] = Version[i];
    return Success;
}

void VirtualHandheld::trace(const PdaRequest& request, uint32_t rc, const PdaReply& reply)
{
    if (!m_tracing)
        return;
    const Pda::RequestFields f = Pda::parseRequest(request);
    // The function parameters carry card codes and the system erase number: never written.
    const QByteArray data = f.command == Pda::FunctionBlock ? QByteArray("(withheld)") : f.data.toHex();
    QString line = QStringLiteral("%1 #%2 cmd %3 len %4 addr %5 data %6 -> ")
                       .arg(Clock::now().toString(Qt::ISODate))
                       .arg(m_exchanges)
                       .arg(f.command)
                       .arg(f.length)
                       .arg(f.address, 0, 16)
                       .arg(QString::fromLatin1(data));
    // A transport code is written as eight hex digits. Otherwise the reply's status byte is
    // written, followed by its bytes from offset 2 in hex.
    line += rc != 0 ? QStringLiteral("transport %1").arg(rc, 8, 16, QLatin1Char('0'))
                    : QStringLiteral("status %1 %2")
                          .arg(uint8_t(reply.bytes.at(0)))
                          .arg(QString::fromLatin1(reply.bytes.mid(2).toHex()));
    QFile file(folder() + QStringLiteral("/trace.log"));
    QFileInfo info(file);
    if (info.isSymLink() || (info.exists() && !info.isFile()))
        return; // never written through a link, never into a FIFO or device
    const bool created = !info.exists();
    if (file.open(QIODevice::Append)) {
        file.write(line.toLatin1() + '\n');
        file.close();
        // Only a file this call created is narrowed to the owner; an existing file keeps its
        // permissions.
        if (created)
            OwnerFiles::restrictToOwner(file.fileName());
    }
}
