#pragma once
#include "TestDb.h"
#include "cards/CardVocabulary.h"
#include "cards/DeviceJob.h"
#include "cards/TF_DevExe.h"
#include "common/Clock.h"
#include "common/Messages.h"
#include "common/MsgBox.h"
#include "data/Database.h"
#include "data/Parameters.h"
#include "encoder/LockModel.h"
#include "encoder/VirtualEncoder.h"
#include "users/Rights.h"
#include "users/Session.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

// The virtual encoder with one more fault: the next IssueKey calls answer a code.
class TestEncoder : public VirtualEncoder
{
public:
    using VirtualEncoder::VirtualEncoder;
    int issueFailures = 0;
    uint32_t issueCode = 0xFFFF000D;
    uint32_t IssueKey(const QString& port, const IssueArgs& args, uint32_t* cardId) override
    {
        if (issueFailures > 0) {
            --issueFailures;
            return issueCode;
        }
        return VirtualEncoder::IssueKey(port, args, cardId);
    }
    // A slow reader: EraseKey takes this long, and tells on which thread it ran.
    int eraseDelayMs = 0;
    QThread* eraseThread = nullptr;
    uint32_t EraseKey(const QString& port, const QByteArray& keyData, uint32_t cardId) override
    {
        eraseThread = QThread::currentThread();
        QThread::msleep(eraseDelayMs);
        return VirtualEncoder::EraseKey(port, keyData, cardId);
    }
};

// Stands in for the main window: keeps the messages posted to it.
class MainStub : public QObject
{
public:
    QList<std::tuple<int, qint64, qint64, QVariant>> messages;
    bool event(QEvent* e) override
    {
        if (e->type() >= QEvent::User) {
            auto* m = static_cast<WindowMessage*>(e);
            messages << std::make_tuple(int(e->type()), m->wParam, m->lParam, m->payload);
            return true;
        }
        return QObject::event(e);
    }
    QList<qint64> changes(int code) const
    {
        QList<qint64> out;
        for (const auto& m : messages)
            if (std::get<0>(m) == Msg::DataChanged && std::get<1>(m) == code)
                out << std::get<2>(m);
        return out;
    }
};

// Plays the operator at the encoder while a progress window runs: puts the next card on the
// reader when the window asks for one, takes it off when asked, and records what it saw.
class CardOperator : public QObject
{
public:
    CardOperator(TestEncoder* enc, QDialog* dlg) : m_enc(enc), m_dlg(dlg)
    {
        m_timer.setInterval(15);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
        m_timer.start();
    }
    // Cards to present, in order; 0 = a new blank card. When the queue is empty new blank cards follow.
    QList<uint32_t> queue;
    bool endless = true;              // new blank cards when the queue is empty
    std::function<bool()> cancelWhen; // clicks cancel once this is true
    QList<uint32_t> presented;        // uids put on the reader
    QStringList counters;             // distinct texts of lb_cards
    QStringList captions;             // distinct window captions
    QStringList messages;             // distinct texts of lb_message
    int maxProgress = 0;
    QList<int> maxima; // distinct progress maxima

    void tick()
    {
        auto* message = m_dlg->findChild<QLabel*>(QStringLiteral("lb_message"));
        auto* cards = m_dlg->findChild<QLabel*>(QStringLiteral("lb_cards"));
        auto* bar = m_dlg->findChild<QProgressBar*>(QStringLiteral("ProBar"));
        if (cards && (counters.isEmpty() || counters.last() != cards->text()))
            counters << cards->text();
        if (captions.isEmpty() || captions.last() != m_dlg->windowTitle())
            captions << m_dlg->windowTitle();
        if (bar && !maxima.contains(bar->maximum()))
            maxima << bar->maximum();
        auto* cancel = m_dlg->findChild<QPushButton*>(QStringLiteral("B_Cancel"));
        if (cancelWhen && cancel && cancel->isEnabled() && cancelWhen()) {
            cancelWhen = nullptr;
            cancel->click();
            return;
        }
        const QString text = message ? message->text() : QString();
        if (messages.isEmpty() || messages.last() != text)
            messages << text;
        const bool onReader = m_enc->cardOnReader() != 0;
        // The window's texts in the language shown.
        const QString removeText = QCoreApplication::translate("TDeviceDialog", "请移去IC卡...");
        const QString insertText = QCoreApplication::translate("TDeviceDialog", "请插入IC卡...");
        if (text == removeText && onReader) {
            m_enc->takeCard();
        } else if (text.endsWith(insertText) && !onReader) {
            if (!queue.isEmpty()) {
                const uint32_t uid = queue.takeFirst();
                presented << (uid ? (m_enc->putCard(uid), uid) : m_enc->putNewBlankCard());
            } else if (endless) {
                presented << m_enc->putNewBlankCard();
            }
        }
    }

private:
    TestEncoder* m_enc;
    QDialog* m_dlg;
    QTimer m_timer;
};

// A database, the virtual encoder on its home folder, an operator with every card right.
struct DeviceRig
{
    TestDb db;
    std::unique_ptr<TestEncoder> enc;
    MainStub main;

    bool setUp(QString* error)
    {
        if (!db.ok()) {
            *error = db.error();
            return false;
        }
        enc = std::make_unique<TestEncoder>(db.home());
        enc->install();
        MYDATA->ExecSql(QStringLiteral("UPDATE SysPara SET HOTELID=7,GROUPID=3"));
        // A new database leaves the third key sector empty (see the issue note); the
        // installation default is 12.
        MYDATA->ExecSql(QStringLiteral(
            "UPDATE LockPara SET CARDSECTION3=12 WHERE CARDSECTION3 IS NULL OR CARDSECTION3=0"));
        if (!LoadParameters()) {
            *error = QStringLiteral("LoadParameters failed");
            return false;
        }
        for (int t = 0; t < CardRightsSize; ++t)
            CardRights[t] = CardRight::Issue | CardRight::Modify | CardRight::Erase | CardRight::Read;
        CurrentFullName = QStringLiteral("测试员");
        SetMainWindowObject(&main);
        MsgBox::clearShown();
        return true;
    }
    ~DeviceRig()
    {
        SetMainWindowObject(nullptr);
        if (enc)
            enc->uninstall();
    }

    bool addRoom(int lockId, const QString& lockNo, int floorId = 1)
    {
        return MYDATA->ExecSql(
            QStringLiteral("INSERT INTO Room (LOCKID,LOCKNO,PARENT,FLOOR) VALUES (?,?,0,?)"),
            {lockId, lockNo, floorId});
    }

    // Runs the job in its progress window with an operator; returns the window's result.
    int run(QDialog* dlg, int timeoutMs = 30000)
    {
        QSignalSpy finished(dlg, &QDialog::finished);
        dlg->show();
        if (!finished.wait(timeoutMs))
            return -1;
        return finished.first().first().toInt();
    }

    int runJob(DeviceJob& job, const std::function<void(CardOperator&)>& setUpOperator = {})
    {
        TF_DevExe dlg;
        dlg.job() = job;
        CardOperator op(enc.get(), &dlg);
        if (setUpOperator)
            setUpOperator(op);
        const int result = run(&dlg);
        job = dlg.job();
        lastOperator = std::make_shared<CardOperatorRecord>(
            CardOperatorRecord{op.presented, op.counters, op.captions, op.maxima, op.messages});
        return result;
    }

    struct CardOperatorRecord
    {
        QList<uint32_t> presented;
        QStringList counters, captions;
        QList<int> maxima;
        QStringList messages;
    };
    std::shared_ptr<CardOperatorRecord> lastOperator;

    // A lock of the installation for the room lock id, accepting the card code per nibble.
    LockModel lock(int lockId, const QHash<int, uint16_t>& codes, int floorId = 1) const
    {
        LockConfig c;
        c.lockId = uint16_t(lockId);
        c.floorId = uint8_t(floorId);
        c.card = enc->config();
        c.cardCodes = codes;
        return LockModel(c);
    }
    LockModel::Decision present(LockModel& lock, uint32_t uid, const QDateTime& at)
    {
        MifareCard card;
        enc->store().load(uid, &card);
        const LockModel::Decision d = lock.present(&card, at);
        enc->store().save(card);
        return d;
    }

    int scalar(const QString& sql, const SqlArgs& args = {}) const
    {
        return MYDATA->Scalar(sql, args).toInt();
    }
    int status(int cardNo) const
    {
        return scalar(QStringLiteral("SELECT STATUS FROM CardInfo WHERE CARDNO=?"), {cardNo});
    }
};

// Issue records shaped like the card windows fill them.
namespace Rec {
inline IssueRecord guest(int lockId, const QString& room, const QDateTime& start, const QDateTime& end,
                         int keyFlagFirst = 3, int keyFlagNext = 2, uint16_t code = 0x1234)
{
    IssueRecord r;
    r.setCardType(CardType::Guest);
    r.setCardCode(code);
    r.setBlockBLock(0, uint16_t(lockId));
    r.setLockId(0, lockId);
    r.setStartTime(start);
    r.setEndTime(end);
    r.setKeyFlagFirst(keyFlagFirst);
    r.setKeyFlagNext(keyFlagNext);
    r.setLiftFlag(5 * 16 + 15);
    r.setRoomText(room);
    r.setBreakfast(2);
    return r;
}

inline IssueRecord staff(int lockId, const QDateTime& start, const QDateTime& end, uint16_t code = 0x2345)
{
    IssueRecord r;
    r.setCardType(CardType::Staff);
    r.setCardCode(code);
    r.setBlockBLock(0, uint16_t(lockId));
    r.setLockId(0, lockId);
    r.setStartTime(start);
    r.setEndTime(end);
    r.setHolder(QStringLiteral("张三"));
    return r;
}

inline IssueRecord simple(int cardType, int bed = 0, uint16_t code = 0x3456)
{
    IssueRecord r;
    r.setCardType(cardType);
    r.setCardCode(code);
    r.setBedNo(bed);
    return r;
}

inline DeviceJob job(const IssueRecord& r, int count, bool sameRecord = true)
{
    DeviceJob j;
    j.operation = DeviceOp::Issue;
    j.count = count;
    j.sameRecord = sameRecord ? 1 : 0;
    j.records = {r};
    return j;
}
} // namespace Rec
