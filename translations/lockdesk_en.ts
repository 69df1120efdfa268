<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>CardVocabulary</name>
    <message>
        <source>系统卡</source>
        <translation>System card</translation>
    </message>
    <message>
        <source>遥控卡</source>
        <translation>Remote-control card</translation>
    </message>
    <message>
        <source>参数卡</source>
        <translation>Parameter card</translation>
    </message>
    <message>
        <source>总控卡</source>
        <translation>Master card</translation>
    </message>
    <message>
        <source>楼层卡</source>
        <translation>Floor card</translation>
    </message>
    <message>
        <source>清洁卡</source>
        <translation>Cleaning card</translation>
    </message>
    <message>
        <source>维修卡</source>
        <translation>Maintenance card</translation>
    </message>
    <message>
        <source>职员卡</source>
        <translation>Staff card</translation>
    </message>
    <message>
        <source>客人卡</source>
        <translation>Guest card</translation>
    </message>
    <message>
        <source>备用卡</source>
        <translation>Backup card</translation>
    </message>
    <message>
        <source>时钟卡</source>
        <translation>Clock card</translation>
    </message>
    <message>
        <source>会议卡</source>
        <translation>Meeting card</translation>
    </message>
    <message>
        <source>注销卡</source>
        <translation>Erase card</translation>
    </message>
    <message>
        <source>中止卡</source>
        <translation>Stop card</translation>
    </message>
    <message>
        <source>数据卡</source>
        <translation>Data card</translation>
    </message>
    <message>
        <source>引用卡</source>
        <translation>Reference card</translation>
    </message>
    <message>
        <source>电梯卡</source>
        <translation>Lift card</translation>
    </message>
    <message>
        <source>部门卡</source>
        <translation>Department card</translation>
    </message>
    <message>
        <source>正常使用</source>
        <translation>Valid</translation>
    </message>
    <message>
        <source>所有注销</source>
        <translation>All erased</translation>
    </message>
    <message>
        <source>正常注销</source>
        <translation>Erased</translation>
    </message>
    <message>
        <source>遗失注销</source>
        <translation>Lost</translation>
    </message>
    <message>
        <source>损毁注销</source>
        <translation>Damaged</translation>
    </message>
    <message>
        <source>自动注销</source>
        <translation>Auto-erased</translation>
    </message>
    <message>
        <source>发卡注销</source>
        <translation>Erased by issue</translation>
    </message>
    <message>
        <source>退房注销</source>
        <translation>Checked out</translation>
    </message>
    <message>
        <source>注销卡注销</source>
        <translation>Erased by erase card</translation>
    </message>
    <message>
        <source>简体中文</source>
        <translation>Simplified Chinese</translation>
    </message>
    <message>
        <source>英语</source>
        <translation>English</translation>
    </message>
    <message>
        <source>默认设置</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>无</source>
        <translation>None</translation>
    </message>
    <message>
        <source>常开</source>
        <translation>Always open</translation>
    </message>
    <message>
        <source>常闭</source>
        <translation>Always closed</translation>
    </message>
    <message>
        <source>客人电梯</source>
        <translation>Guest lift</translation>
    </message>
    <message>
        <source>员工电梯</source>
        <translation>Staff lift</translation>
    </message>
    <message>
        <source>消防电梯</source>
        <translation>Fire lift</translation>
    </message>
    <message>
        <source>开门按钮开门</source>
        <translation>Opened by button</translation>
    </message>
    <message>
        <source>机械钥匙开门</source>
        <translation>Opened by mechanical key</translation>
    </message>
    <message>
        <source>内把手开门</source>
        <translation>Opened by inside handle</translation>
    </message>
    <message>
        <source>机械钥匙或内把手开门</source>
        <translation>Opened by mechanical key or inside handle</translation>
    </message>
    <message>
        <source>消防信号进入常开</source>
        <translation>Fire signal: always open on</translation>
    </message>
    <message>
        <source>消防信号退出常开</source>
        <translation>Fire signal: always open off</translation>
    </message>
    <message>
        <source>进入自动常开</source>
        <translation>Automatic always open on</translation>
    </message>
    <message>
        <source>退出自动常开</source>
        <translation>Automatic always open off</translation>
    </message>
    <message>
        <source>反锁记录</source>
        <translation>Deadlocked</translation>
    </message>
    <message>
        <source>退出反锁记录</source>
        <translation>Deadlock released</translation>
    </message>
    <message>
        <source>斜舌记录</source>
        <translation>Latch record</translation>
    </message>
    <message>
        <source>遥控器开门</source>
        <translation>Opened by remote control</translation>
    </message>
    <message>
        <source>无权限</source>
        <translation>No access</translation>
    </message>
    <message>
        <source>已进场</source>
        <translation>Entered</translation>
    </message>
    <message>
        <source>已出场</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>可进可出</source>
        <translation>In and out</translation>
    </message>
    <message>
        <source>客房门锁</source>
        <translation>Guest room lock</translation>
    </message>
    <message>
        <source>办公室</source>
        <translation>Office</translation>
    </message>
    <message>
        <source>会议室</source>
        <translation>Meeting room</translation>
    </message>
    <message>
        <source>前台接待</source>
        <translation>Reception</translation>
    </message>
    <message>
        <source>值班经理</source>
        <translation>Duty manager</translation>
    </message>
    <message>
        <source>管理员</source>
        <translation>Administrator</translation>
    </message>
</context>
<context>
    <name>PgSetup</name>
    <message>
        <source>处理失败！</source>
        <translation>Processing failed!</translation>
    </message>
    <message>
        <source>建立数据库失败!</source>
        <translation>Creating the database failed!</translation>
    </message>
    <message>
        <source>连接数据库失败！</source>
        <translation>Connecting to the database failed!</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>显示器分辨率不能低于1024 x 768！</source>
        <translation>The screen resolution must be at least 1024 x 768!</translation>
    </message>
    <message>
        <source>提示信息</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>连接数据库失败！</source>
        <translation>Connecting to the database failed!</translation>
    </message>
    <message>
        <source>查询数据失败！</source>
        <translation>Reading data failed!</translation>
    </message>
    <message>
        <source>更新数据失败！</source>
        <translation>Updating data failed!</translation>
    </message>
    <message>
        <source>删除数据失败！</source>
        <translation>Deleting data failed!</translation>
    </message>
    <message>
        <source>处理失败！</source>
        <translation>Processing failed!</translation>
    </message>
</context>
<context>
    <name>TF_ABOUT</name>
    <message>
        <source>关于门锁管理系统</source>
        <translation>About the Lock Management System</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>版本 V%1</source>
        <translation>Version V%1</translation>
    </message>
    <message>
        <source>数据库：%1[运行在 %2 上]</source>
        <translation>Database: %1 [running on %2]</translation>
    </message>
    <message>
        <source>数据库：%1[%2]</source>
        <translation>Database: %1 [%2]</translation>
    </message>
    <message>
        <source>卡类型：%1</source>
        <translation>Card type: %1</translation>
    </message>
    <message>
        <source>磁卡</source>
        <translation>Magnetic card</translation>
    </message>
    <message>
        <source>Mifare卡</source>
        <translation>Mifare card</translation>
    </message>
</context>
<context>
    <name>TF_MAIN</name>
    <message>
        <source>系统参数</source>
        <translation>System Parameters</translation>
    </message>
    <message>
        <source>功能参数</source>
        <translation>Function Parameters</translation>
    </message>
    <message>
        <source>卡片参数</source>
        <translation>Card Parameters</translation>
    </message>
    <message>
        <source>PDA</source>
        <translation>PDA</translation>
    </message>
    <message>
        <source>背景图片</source>
        <translation>Background Picture</translation>
    </message>
    <message>
        <source>数据库维护</source>
        <translation>Database Maintenance</translation>
    </message>
    <message>
        <source>角色管理</source>
        <translation>Roles</translation>
    </message>
    <message>
        <source>用户管理</source>
        <translation>Users</translation>
    </message>
    <message>
        <source>更改密码</source>
        <translation>Change Password</translation>
    </message>
    <message>
        <source>注销用户</source>
        <translation>Log Off</translation>
    </message>
    <message>
        <source>楼层管理</source>
        <translation>Floors</translation>
    </message>
    <message>
        <source>区域管理</source>
        <translation>Zones</translation>
    </message>
    <message>
        <source>客房类型</source>
        <translation>Room Types</translation>
    </message>
    <message>
        <source>部门管理</source>
        <translation>Departments</translation>
    </message>
    <message>
        <source>客房管理</source>
        <translation>Rooms</translation>
    </message>
    <message>
        <source>办公室管理</source>
        <translation>Offices</translation>
    </message>
    <message>
        <source>门锁层次</source>
        <translation>Lock Hierarchy</translation>
    </message>
    <message>
        <source>通道管理</source>
        <translation>Passages</translation>
    </message>
    <message>
        <source>通道区域</source>
        <translation>Passage Zones</translation>
    </message>
    <message>
        <source>电梯管理</source>
        <translation>Lifts</translation>
    </message>
    <message>
        <source>电梯控制器</source>
        <translation>Lift Controllers</translation>
    </message>
    <message>
        <source>电梯区域</source>
        <translation>Lift Zones</translation>
    </message>
    <message>
        <source>接口房号</source>
        <translation>Interface Room Numbers</translation>
    </message>
    <message>
        <source>客房预订</source>
        <translation>Bookings</translation>
    </message>
    <message>
        <source>预定到达</source>
        <translation>Booking Arrivals</translation>
    </message>
    <message>
        <source>设置卡</source>
        <translation>Setting Cards</translation>
    </message>
    <message>
        <source>职员卡</source>
        <translation>Staff Cards</translation>
    </message>
    <message>
        <source>宾客卡</source>
        <translation>Guest Card</translation>
    </message>
    <message>
        <source>团体发卡</source>
        <translation>Group Cards</translation>
    </message>
    <message>
        <source>备用卡</source>
        <translation>Backup Cards</translation>
    </message>
    <message>
        <source>续房</source>
        <translation>Extend Stay</translation>
    </message>
    <message>
        <source>换房</source>
        <translation>Change Room</translation>
    </message>
    <message>
        <source>卡挂失</source>
        <translation>Card Loss</translation>
    </message>
    <message>
        <source>读卡</source>
        <translation>Read Card</translation>
    </message>
    <message>
        <source>读记录</source>
        <translation>Read Records</translation>
    </message>
    <message>
        <source>登录日志</source>
        <translation>Login Log</translation>
    </message>
    <message>
        <source>发卡查询</source>
        <translation>Card Query</translation>
    </message>
    <message>
        <source>门锁查询</source>
        <translation>Lock Query</translation>
    </message>
    <message>
        <source>房态查询</source>
        <translation>Room Status</translation>
    </message>
    <message>
        <source>预订查询</source>
        <translation>Booking Query</translation>
    </message>
    <message>
        <source>开门记录</source>
        <translation>Opening Records</translation>
    </message>
    <message>
        <source>记录查询</source>
        <translation>Record Query</translation>
    </message>
    <message>
        <source>早餐查询</source>
        <translation>Breakfast Query</translation>
    </message>
    <message>
        <source>早餐统计</source>
        <translation>Breakfast Statistics</translation>
    </message>
    <message>
        <source>关于(&amp;A)</source>
        <translation>&amp;About</translation>
    </message>
    <message>
        <source>退出系统</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>系统维护(&amp;S)</source>
        <translation>&amp;System</translation>
    </message>
    <message>
        <source>数据设置(&amp;P)</source>
        <translation>&amp;Property</translation>
    </message>
    <message>
        <source>预订管理(&amp;B)</source>
        <translation>&amp;Bookings</translation>
    </message>
    <message>
        <source>发卡管理(&amp;C)</source>
        <translation>&amp;Cards</translation>
    </message>
    <message>
        <source>查询报表(&amp;Q)</source>
        <translation>&amp;Queries</translation>
    </message>
    <message>
        <source>系统卡</source>
        <translation>System card</translation>
    </message>
    <message>
        <source>参数卡</source>
        <translation>Parameter card</translation>
    </message>
    <message>
        <source>时钟卡</source>
        <translation>Clock card</translation>
    </message>
    <message>
        <source>会议卡</source>
        <translation>Meeting card</translation>
    </message>
    <message>
        <source>中止卡</source>
        <translation>Stop card</translation>
    </message>
    <message>
        <source>注销卡</source>
        <translation>Erase card</translation>
    </message>
    <message>
        <source>数据卡</source>
        <translation>Data card</translation>
    </message>
    <message>
        <source>遥控卡</source>
        <translation>Remote-control card</translation>
    </message>
    <message>
        <source>总控卡</source>
        <translation>Master card</translation>
    </message>
    <message>
        <source>楼层卡</source>
        <translation>Floor card</translation>
    </message>
    <message>
        <source>清洁卡</source>
        <translation>Cleaning card</translation>
    </message>
    <message>
        <source>维修卡</source>
        <translation>Maintenance card</translation>
    </message>
    <message>
        <source>工具栏</source>
        <translation>Tool Bar</translation>
    </message>
    <message>
        <source>设置用卡</source>
        <translation>Setting Cards</translation>
    </message>
    <message>
        <source>职员用卡</source>
        <translation>Staff Cards</translation>
    </message>
    <message>
        <source>所有房型</source>
        <translation>All Room Types</translation>
    </message>
    <message>
        <source>办公室</source>
        <translation>Offices</translation>
    </message>
    <message>
        <source>ORVEX智能门锁管理系统--工厂测试版</source>
        <translation>ORVEX Smart Lock Management System - Factory Test Edition</translation>
    </message>
    <message>
        <source>智能门锁管理系统</source>
        <translation>Smart Lock Management System</translation>
    </message>
    <message>
        <source>ORVEX智能门锁管理系统</source>
        <translation>ORVEX Smart Lock Management System</translation>
    </message>
    <message>
        <source>版本 V%1</source>
        <translation>Version V%1</translation>
    </message>
    <message>
        <source>当前用户：%1/%2</source>
        <translation>Current user: %1/%2</translation>
    </message>
    <message>
        <source>注销 %1</source>
        <translation>Log Off %1</translation>
    </message>
    <message>
        <source>是否注销用户 %1？</source>
        <translation>Log off user %1?</translation>
    </message>
    <message>
        <source>Bitmaps (*.bmp)</source>
        <translation>Bitmaps (*.bmp)</translation>
    </message>
</context>
<context>
    <name>TF_SQLPRO</name>
    <message>
        <source>连接向导</source>
        <translation>Connection Wizard</translation>
    </message>
    <message>
        <source>数据库类型</source>
        <translation>Database Type</translation>
    </message>
    <message>
        <source>服务器</source>
        <translation>Server</translation>
    </message>
    <message>
        <source>用户名</source>
        <translation>User Name</translation>
    </message>
    <message>
        <source>密码</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>将在服务器上建立系统数据库[%1]及其登录用户。</source>
        <translation>The system database [%1] and its login will be created on the server.</translation>
    </message>
    <message>
        <source>重新建立系统数据库</source>
        <translation>Create the system database again</translation>
    </message>
    <message>
        <source>正在建立系统数据库[%1]...</source>
        <translation>Creating the system database [%1]...</translation>
    </message>
    <message>
        <source>退 出(&amp;X)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>上一步(&amp;P)</source>
        <translation>&amp;Previous</translation>
    </message>
    <message>
        <source>确定(&amp;O)</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>下一步(&amp;N)</source>
        <translation>&amp;Next</translation>
    </message>
    <message>
        <source>正在连接数据库，请稍侯...</source>
        <translation>Connecting to the database, please wait...</translation>
    </message>
    <message>
        <source>连接数据库失败！</source>
        <translation>Connecting to the database failed!</translation>
    </message>
    <message>
        <source>查询数据失败！</source>
        <translation>Reading data failed!</translation>
    </message>
    <message>
        <source>处理失败！</source>
        <translation>Processing failed!</translation>
    </message>
    <message>
        <source>重新建立系统数据库将清空现有数据！

是否重新建立系统数据库？</source>
        <translation>Creating the system database again clears all existing data!

Create the system database again?</translation>
    </message>
    <message>
        <source>更新数据失败！</source>
        <translation>Updating data failed!</translation>
    </message>
</context>
<context>
    <name>TF_WAIT</name>
    <message>
        <source>请稍候...</source>
        <translation>Please wait...</translation>
    </message>
    <message>
        <source>请稍候</source>
        <translation>Please wait</translation>
    </message>
    <message>
        <source>智能门锁管理系统</source>
        <translation>Smart Lock Management System</translation>
    </message>
</context>
<context>
    <name>TMYDATA</name>
    <message>
        <source>数据库文件 %1 不存在</source>
        <translation>The database file %1 does not exist</translation>
    </message>
    <message>
        <source>数据库未连接</source>
        <translation>The database is not connected</translation>
    </message>
</context>
</TS>
