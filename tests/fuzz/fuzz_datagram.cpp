// What any machine on the network can send the stations: a datagram, or the same text as
// a PostgreSQL notification's payload (both go through one decoder).
#include "FuzzSetup.h"
#include "common/Datagram.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    int code = 0;
    quint32 param = 0;
    const QByteArray datagram = Fuzz::bytes(data, size);
    if (DecodeDatagram(datagram, &code, &param)) {
        // What decodes encodes back to the same meaning.
        int again = 0;
        quint32 paramAgain = 0;
        if (!DecodeDatagram(EncodeDatagram(code, param), &again, &paramAgain) || again != code ||
            paramAgain != param)
            __builtin_trap();
    }
    // A notification payload arrives as text; both reach the listener's repeat rule.
    DecodeDatagram(QString::fromUtf8(datagram).toUtf8(), &code, &param);
    Fuzz::app();
    static StationListener* listener = new StationListener;
    listener->handle(datagram);
    return 0;
}
