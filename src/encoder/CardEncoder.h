#pragma once
#include "encoder/CardLayout.h"
#include "encoder/Encoder.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QRecursiveMutex>
#include <QStringList>
#include <functional>

// What the encoders that write this program's card layout share (the virtual encoder and
// the PC/SC reader): the card configuration the program pushes through the Set... calls,
// the device model, and the status lines that stand in for the reader's lamps and buzzer.
class CardEncoder : public Encoder
{
    Q_DECLARE_TR_FUNCTIONS(CardEncoder) // status lines in the program's language

public:
    CardConfig config() const;
    void setConfig(const CardConfig& cfg);

    // Status lines (BeepLed patterns, device problems), newest last; at most 100 kept.
    QStringList feedback() const;
    QString lastFeedback() const;
    void setFeedbackHandler(std::function<void(const QString&)> handler);
    // The status line of a BeepLed pattern.
    static QString beepText(int pattern);

    void SetLockMode(int mode) override;
    void SetGuestAdress(int address) override;
    void SetHotelId(uint32_t hotelId, uint32_t groupId) override;
    void SetReaderType(int port, int model) override;
    void SetKeySection(int section1, int section2, int section3) override;
    void SetInitKey(int mifareFlag, int keyType, const CardKeyBytes& key) override;
    void SetThirdData(int flag, int sector, int keyType, const CardKeyBytes& key) override;
    void SetPreviousKey(const CardKeyBytes& key) override;
    void SetCardSecret(const QByteArray& secret, const QByteArray& previousRoot, bool legacyCards) override;
    uint32_t BeepLed(const QString& port, int pattern, int reserved = 0) override;
    uint32_t BeepLed_OpenDevice(const QString& port, int model, int pattern, int reserved = 0) override;

protected:
    // log: the category the status lines are logged under.
    explicit CardEncoder(const QLoggingCategory& (*log)()) : m_log(log) {}
    // Records a status line, logs it and hands it to the handler (outside the lock).
    void say(const QString& line);

    mutable QRecursiveMutex m_mutex;
    CardConfig m_cfg;
    int m_model = 1001;

private:
    const QLoggingCategory& (*m_log)();
    QStringList m_feedback;
    std::function<void(const QString&)> m_handler;
};
