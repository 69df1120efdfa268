#pragma once
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;

// One time-range row of a register edit panel: a check box, a start list, "到" and an end
// list. The lists accept typing (five characters) and are enabled only while the box is
// ticked. Start lists hold the half hours 00:00..23:30, end lists 00:30..24:00.
class TTimeRow : public QWidget
{
    Q_OBJECT
public:
    TTimeRow(const char* caption, const QString& defaultStart, const QString& defaultEnd,
             QWidget* parent = nullptr);

    // Ticks the box exactly when the value is non-zero; a non-zero value also sets the texts
    // (an unticked row keeps whatever texts its lists held).
    void load(int value);
    // Back to the default texts, unticked.
    void reset();
    bool isChecked() const;
    void setChecked(bool on);
    void setStartText(const QString& t);
    void setEndText(const QString& t);
    QString startText() const;
    QString endText() const;
    // When false the lists stay enabled whatever the box says.
    void setListsFollowBox(bool follow);
    void setEditable(bool on); // the whole row, while a register is editing

    // Validates the row: an unticked row gives 0. On failure returns -1, puts the message
    // into *message and the focus on the offending list.
    int value(QString* message);

    QCheckBox* box() const { return m_box; }
    QComboBox* startList() const { return m_start; }
    QComboBox* endList() const { return m_end; }

protected:
    void changeEvent(QEvent* e) override;

private:
    void retranslateUi();
    void updateLists();

    const char* m_caption;
    QString m_defaultStart, m_defaultEnd;
    QCheckBox* m_box;
    QComboBox* m_start;
    QComboBox* m_end;
    QLabel* m_to;
    bool m_follow = true;
    bool m_editable = true;
};
