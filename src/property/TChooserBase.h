/*
 * Declares the base of the two-list chooser dialogs. Subclasses pass a translation context and
 * caption strings to the protected constructor, fill both lists, may add controls to extraArea,
 * and may override B_OKClick, refreshButtons and retranslateExtra. Callers read the choice through
 * chosenKeys or the texts.
 */
#pragma once
#include "property/PropertyStore.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QVBoxLayout;

// The two-list chooser dialogs: available and chosen entries, "选中", "全部选中", "取消",
// "全部取消", double clicks move, "确定(&O)" and "取消(&C)". Entries carry their key as item
// data; the texts are only for reading.
class TChooserBase : public QDialog
{
    Q_OBJECT
public:
    QListWidget* availableList() const { return LB_ALL; }
    QListWidget* chosenList() const { return LB_SELECT; }
    QPushButton* selectButton() const { return B_SELECT; }
    QPushButton* selectAllButton() const { return B_SELECTALL; }
    QPushButton* removeButton() const { return B_REMOVE; }
    QPushButton* removeAllButton() const { return B_REMOVEALL; }
    QPushButton* okButton() const { return B_OK; }
    void selectSelected();
    void selectAll();
    void removeSelected();
    void removeAll();
    QVariantList chosenKeys() const;
    QStringList availableTexts() const;
    QStringList chosenTexts() const;

protected:
    TChooserBase(const char* context, const char* title, const char* allCaption, const char* chosenCaption,
                 QWidget* parent);
    // skipChosen leaves out entries whose key is already in the chosen list, so the chosen list
    // must be filled first.
    void fill(QListWidget* list, const QList<ListEntry>& entries, bool skipChosen);
    virtual void refreshButtons();
    // Accepts by default; an override can check the choice before calling accept.
    virtual void B_OKClick() { accept(); }
    virtual void retranslateExtra() {}
    QString tr_(const char* text) const;
    void changeEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    QVBoxLayout* extraArea() const { return m_extra; }

    // Pointer to the subclass's translation context used by tr_; only the pointer is kept.
    const char* m_context;

private:
    void move(QListWidget* from, QListWidget* to, bool all);
    void retranslateUi();

    const char* m_title;
    const char* m_allCaption;
    const char* m_chosenCaption;
    QLabel* m_allLabel;
    QLabel* m_chosenLabel;
    QListWidget* LB_ALL;
    QListWidget* LB_SELECT;
    QPushButton* B_SELECT;
    QPushButton* B_SELECTALL;
    QPushButton* B_REMOVE;
    QPushButton* B_REMOVEALL;
    QPushButton* B_OK;
    QPushButton* B_CANCEL;
    QVBoxLayout* m_extra;
};
