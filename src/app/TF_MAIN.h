#pragma once
#include <QMainWindow>

class QMdiArea;

// The main window: menus, tool bar, group bar and the tabbed area of working windows.
class TF_MAIN : public QMainWindow
{
    Q_OBJECT
public:
    explicit TF_MAIN(QWidget* parent = nullptr);
    QMdiArea* mdiArea() const { return MDI; }

protected:
    void changeEvent(QEvent* e) override;

private:
    void retranslateUi();
    QMdiArea* MDI = nullptr;
};
