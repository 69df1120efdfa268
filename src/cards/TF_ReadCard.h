#pragma once
#include "cards/TDeviceDialog.h"

#include <memory>

namespace Ui {
class TF_ReadCard;
}

// Reads one key card and hands it to the main window (WM_OPEN_CARD_FORM 0x8400, wParam =
// the database card type, payload = the ReadResult), which opens the window of that card
// type. Modes: ReadMode::Plain, ContinueStay ("续房"), ChangeRoom ("换房"); the two guest
// modes accept only a guest card of the given room (any room when none is given).
// Result 1 when a card was read and handed on, else 2.
class TF_ReadCard : public TDeviceDialog
{
    Q_OBJECT
public:
    explicit TF_ReadCard(QWidget* parent = nullptr);
    ~TF_ReadCard() override;

    void setMode(int mode) { m_mode = mode; }
    int mode() const { return m_mode; }
    void setRoomNo(const QString& roomNo) { m_roomNo = roomNo; }
    const ReadResult& readResult() const { return m_job.read; }

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    void DeviceTerminate() override;
    int progressMaximum(int) const override { return 3; }

private:
    void FormShow();
    void retranslateUi();

    std::unique_ptr<Ui::TF_ReadCard> ui;
    bool m_shown = false;
    int m_mode = 0;
    QString m_roomNo;
};
