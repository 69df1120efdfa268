#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QString>

// Parameters loaded from SysPara, LockPara and this station's HostPort row. They live for
// the whole run and are replaced by every LoadParameters().
extern QString HotelName;
extern QDateTime CheckOutTime; // time of day, stored on 1 January 2000
extern int DefaultDays;
extern int NetPort;
extern int RecordCards;
extern int KeyRecords;
extern bool AddKeyFlag;
extern bool DoubleKeyFlag;
extern int DoorFlag; // 1 = passages in use
extern int LiftFlag; // 0 none, 1 single-channel, 2 multi-channel lifts
extern int ParkFlag;
extern bool AutoEraseEnabled;
extern int GuestRooms; // 1..14
extern bool InputHolderRequired;
extern bool InputIdNoRequired;
extern quint32 HotelId;
extern quint32 GroupId;
extern int ReaderPort; // 0 USB, n COMn
extern int ReaderType; // encoder model code
extern int CardSection1, CardSection2, CardSection3;
extern int KeyFlag;                 // 96 key A, 97 key B
extern QByteArray CardKey;          // six bytes
extern QByteArray PreviousCardKey;  // the key before the last change; empty when none
extern QByteArray CardSecret;       // the installation secret, 32 bytes; never shown or logged
extern QByteArray PreviousCardRoot; // what card keys were derived from before; empty when none or ended
extern QDateTime PreviousKeyEnd;    // until when cards under the previous key count (invalid: no end)
// Locks refuse cards without an authentication code (cards of the first layout) and the
// program no longer offers KEYSTR to a card: "只认带验证码的卡" ticked, or the changeover
// (LegacyCardsEnd) reached. From the changeover on the flag is stored as ticked for good.
extern bool AuthenticatedCardsOnly;
// The changeover: when cards of the first layout stop being taken (LockPara.LEGACYEND; invalid:
// none set). An upgraded database gets the moment of its upgrade + LegacyChangeoverDays.
extern QDateTime LegacyCardsEnd;
constexpr int LegacyChangeoverDays = 30;
// How long cards under a replaced key or secret keep counting, in days (LockPara.OLDKEYDAYS, a
// card parameter; DefaultPreviousKeyDays when not set).
extern int PreviousKeyDays;
constexpr int DefaultPreviousKeyDays = 30;
// Until when the previous KEYSTR (OLDKEYSTR) still reads cards of the first layout.
extern QDateTime PreviousCardKeyEnd;
extern int ThirdFlag, ThirdSector, ThirdKeyType;
extern QByteArray ThirdKey; // six bytes

// Reads SysPara (into QPARA), LockPara (into q_lockpara) and this station's HostPort row,
// fills the globals and pushes identity, reader, sectors and keys to the encoder.
// False when a read fails or the stored card secret is missing or damaged; the caller shows
// ParametersErrorText.
bool LoadParameters();
// Why the last LoadParameters failed: the setting at fault, or QueryErrorText.
QString ParametersErrorText();
// A new installation secret from the system's generator, as 64 hex digits.
QString NewCardSecretText();

// Pushes the current reader, sector and key settings to the encoder (after a change).
void PushEncoderSettings(bool withHotelId = true);

// Creates the default rows a new database needs. False (after QueryErrorText) when a
// count query fails; a failed insert group is rolled back and start-up goes on.
bool EnsureDefaultRows();

// The station's HostPort key: "Local" on the embedded database, the computer's name
// with a database server.
QString HostPortKey();
// The HostPort defaults when a station has no row yet.
int DefaultReaderPort();
int DefaultReaderType();
// The default 255-character rights strings of the three built-in roles (2, 1, 0).
QString DefaultRoleRights(int priv);
// The default lock-sector key text: the MIFARE factory transport key.
QString DefaultCardKeyText();
// The key of a new installation: six random bytes as twelve hex digits.
QString NewCardKeyText();
