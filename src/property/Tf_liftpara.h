#pragma once
#include "property/LiftPlan.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QStatusBar;
class QTableWidget;

// "电梯控制器": the controller's port plan on top ("应用" rebuilds the port map from it) and
// the port map below, edited row by row between "编辑" and "保存"/"取消".
class Tf_liftpara : public QWidget
{
    Q_OBJECT
public:
    explicit Tf_liftpara(QWidget* parent = nullptr);

    bool isEditing() const { return m_editing; }
    void load();   // plan and map (on first show)
    void apply();  // "应用"
    void edit();   // "编辑"
    void save();   // "保存"
    void cancel(); // "取消"
    int queryClose();

    // While editing: the floor of a row (0 none) and the two flags; a title click.
    void setRowFloor(int row, int floor);
    void toggleFlag(int row, int column);
    void titleClicked(int column);
    QList<PortRow> rows() const { return m_rows; }

    QComboBox* portCountList() const { return CB_PORTS; }
    QSpinBox* floorsEdit() const { return SE_FLOORS; }
    QSpinBox* firstPortEdit() const { return SE_PORT; }
    QSpinBox* firstFloorEdit() const { return SE_FLOOR; }
    QPushButton* applyButton() const { return B_APPLY; }
    QPushButton* editButton() const { return B_EDIT; }
    QPushButton* saveButton() const { return B_SAVE; }
    QPushButton* exitButton() const { return B_EXIT; }
    QTableWidget* map() const { return m_map; }

    enum Column
    {
        ColPort,
        ColBoard,
        ColBoardPort,
        ColFloor,
        ColGuestDisabled,
        ColDefault
    };

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void portCountChanged();
    void showMap();
    void refreshButtons();
    void retranslateUi();
    LiftPlan plan() const;

    bool m_loaded = false;
    bool m_editing = false;
    QList<PortRow> m_rows;
    QLabel* LB_TITLE;
    QLabel* m_labels[4] = {};
    QComboBox* CB_PORTS;
    QSpinBox* SE_FLOORS;
    QSpinBox* SE_PORT;
    QSpinBox* SE_FLOOR;
    QPushButton* B_APPLY;
    QPushButton* B_EDIT;
    QPushButton* B_SAVE;
    QPushButton* B_EXIT;
    QTableWidget* m_map;
    QStatusBar* StatusBar1;
};
