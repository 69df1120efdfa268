#include "app/TF_MAIN.h"

#include "data/Parameters.h"

#include <QEvent>
#include <QMdiArea>
#include <QStatusBar>

TF_MAIN::TF_MAIN(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("TF_MAIN"));
    MDI = new QMdiArea(this);
    MDI->setObjectName(QStringLiteral("MDI"));
    MDI->setViewMode(QMdiArea::TabbedView);
    MDI->setTabsClosable(true);
    setCentralWidget(MDI);
    statusBar();
    resize(1024, 768);
    retranslateUi();
}

void TF_MAIN::retranslateUi()
{
    setWindowTitle(tr("智能门锁管理系统") + (HotelName.isEmpty() ? QString() : QStringLiteral(" - ") + HotelName));
}

void TF_MAIN::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::LanguageChange)
        retranslateUi();
    QMainWindow::changeEvent(e);
}
