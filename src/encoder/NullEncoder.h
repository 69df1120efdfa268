/*
 * Declares NullEncoder, an Encoder whose configuration, session, key-card, raw-block and mag-card
 * calls need no device. Its calls list is public, so a test can drive code that configures the
 * encoder and then compare the recorded strings in order.
 */
#pragma once
#include "encoder/Encoder.h"

#include <QStringList>

// An encoder with no device: configuration calls are remembered (tests read them back),
// card calls answer "no card".
class NullEncoder : public Encoder
{
public:
    // Each entry is the method name with its arguments joined by commas and no spaces; keys appear
    // as uppercase hex. Nothing in the class removes entries, so the list grows for the life of
    // the object.
    QStringList calls; // "SetHotelId(1,2)" ... in call order

    void SetLockMode(int mode) override;
    void SetGuestAdress(int address) override;
    void SetHotelId(uint32_t hotelId, uint32_t groupId) override;
    void SetReaderType(int port, int model) override;
    void SetKeySection(int section1, int section2, int section3) override;
    void SetInitKey(int mifareFlag, int keyType, const CardKeyBytes& key) override;
    void SetThirdData(int flag, int sector, int keyType, const CardKeyBytes& key) override;
    uint32_t StartSCard(const QString& port, int model) override;
    uint32_t GetMFCardID(const QString& port, uint32_t* cardId) override;
    uint32_t EndSCard(const QString& port) override;
    uint32_t BeepLed(const QString& port, int pattern, int reserved) override;
    uint32_t BeepLed_OpenDevice(const QString& port, int model, int pattern, int reserved) override;
    uint32_t IssueKey(const QString& port, const IssueArgs& args, uint32_t* cardId) override;
    uint32_t ModifyKey(const QString& port, const IssueArgs& args, uint32_t cardId) override;
    // keyData128 is never written here, unlike PcscEncoder, which zero-fills it on failure.
    uint32_t ReadKey(const QString& port, QByteArray* keyData128, uint32_t* cardId) override;
    uint32_t EraseKey(const QString& port, const QByteArray& keyData, uint32_t cardId) override;
    uint32_t EraseKeyNotInit(const QString& port, const QByteArray& keyData, uint32_t cardId) override;
    // buffer is left untouched and NoSmartCard returned, whatever sector, block or length is asked
    // for.
    uint32_t ReadCard(const QString& port, const CardKeyBytes& key, QByteArray* buffer, int sector, int block,
                      int length, int keyType) override;
    uint32_t WriteCard(const QString& port, const CardKeyBytes& key, const QByteArray& buffer, int sector,
                       int block, int length, int keyType) override;
    uint32_t ExitMagCard(const QString& port, int model) override;
    uint32_t CancelWaitMagCard(const QString& port) override;
};
