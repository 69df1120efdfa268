<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>AskAndChangeCard</name>
    <message>
        <source>您没有权限修改%1！</source>
        <translation>You have no permission to modify a %1!</translation>
    </message>
    <message>
        <source>您没有权限注销%1！</source>
        <translation>You have no permission to erase a %1!</translation>
    </message>
    <message>
        <source>是否修改此%1？</source>
        <translation>Modify this %1?</translation>
    </message>
    <message>
        <source>是否注销此%1？</source>
        <translation>Erase this %1?</translation>
    </message>
</context>
<context>
    <name>BackupIssue</name>
    <message>
        <source>请输入持卡人！</source>
        <translation>Please enter the holder!</translation>
    </message>
    <message>
        <source>持卡人不能超过%1个字符！</source>
        <translation>The holder may have at most %1 characters!</translation>
    </message>
    <message>
        <source>请输入证件号码！</source>
        <translation>Please enter the ID no.!</translation>
    </message>
    <message>
        <source>证件号码不能超过%1个字符！</source>
        <translation>The ID no. may have at most %1 characters!</translation>
    </message>
    <message>
        <source>您没有权限修改%1！</source>
        <translation>You have no permission to modify a %1!</translation>
    </message>
    <message>
        <source>您没有权限发行%1！</source>
        <translation>You have no permission to issue a %1!</translation>
    </message>
    <message>
        <source>请选择发卡参数！</source>
        <translation>Please select what to issue!</translation>
    </message>
    <message>
        <source>选择的参数太多！</source>
        <translation>Too many items selected!</translation>
    </message>
    <message>
        <source>无效的时间范围！</source>
        <translation>Invalid date range!</translation>
    </message>
    <message>
        <source>修改卡不能更改房号！</source>
        <translation>Modifying a card cannot change its rooms!</translation>
    </message>
    <message>
        <source>有效期限不能小于当前日期！</source>
        <translation>The expiry date cannot be earlier than the current date!</translation>
    </message>
</context>
<context>
    <name>Booking</name>
    <message>
        <source>请输入订房人！</source>
        <translation>Please enter the person who booked!</translation>
    </message>
    <message>
        <source>请输入房号！</source>
        <translation>Please enter the room numbers!</translation>
    </message>
    <message>
        <source>无效的时间！</source>
        <translation>Invalid date!</translation>
    </message>
    <message>
        <source>无效的时间范围！</source>
        <translation>Invalid date range!</translation>
    </message>
    <message>
        <source>客房 %1 不存在！</source>
        <translation>Room %1 does not exist!</translation>
    </message>
    <message>
        <source>客房 %1 已锁定！</source>
        <translation>Room %1 is locked!</translation>
    </message>
    <message>
        <source>客房 %1 预订时间冲突！</source>
        <translation>Room %1 is already booked for that time!</translation>
    </message>
    <message>
        <source>客房 %1 有客人在住！</source>
        <translation>Room %1 is occupied!</translation>
    </message>
    <message>
        <source>此预订已发卡！</source>
        <translation>Cards have already been issued for this booking!</translation>
    </message>
    <message>
        <source>团体</source>
        <translation>Group</translation>
    </message>
    <message>
        <source>散客</source>
        <translation>Individual</translation>
    </message>
    <message>
        <source>无</source>
        <translation>None</translation>
    </message>
    <message>
        <source>房间 %1 是会议室！</source>
        <translation>Room %1 is a meeting room!</translation>
    </message>
    <message>
        <source>房间 %1 是办公室！</source>
        <translation>Room %1 is an office!</translation>
    </message>
</context>
<context>
    <name>CardEncoder</name>
    <message>
        <source>读卡器: %1</source>
        <translation>Reader: %1</translation>
    </message>
    <message>
        <source>嘀</source>
        <translation>Beep</translation>
    </message>
    <message>
        <source>红灯 嘀—嘀 失败</source>
        <translation>Red light, beep—beep: failed</translation>
    </message>
    <message>
        <source>绿灯 设备就绪</source>
        <translation>Green light: device ready</translation>
    </message>
    <message>
        <source>绿灯 嘀 成功</source>
        <translation>Green light, beep: done</translation>
    </message>
    <message>
        <source>黄灯 嘀嘀 请确认</source>
        <translation>Yellow light, beep beep: please confirm</translation>
    </message>
    <message>
        <source>红灯 嘀嘀嘀 出错，请重试</source>
        <translation>Red light, beep beep beep: error, please try again</translation>
    </message>
    <message>
        <source>嘀 (%1)</source>
        <translation>Beep (%1)</translation>
    </message>
</context>
<context>
    <name>CardErrors</name>
    <message>
        <source>楼层区域：%1</source>
        <translation>Floor zone: %1</translation>
    </message>
    <message>
        <source>清洁区域：%1</source>
        <translation>Cleaning zone: %1</translation>
    </message>
    <message>
        <source>部门：%1</source>
        <translation>Department: %1</translation>
    </message>
    <message>
        <source>房号：%1</source>
        <translation>Room no.: %1</translation>
    </message>
    <message>
        <source>此卡已损坏！</source>
        <translation>This card is damaged!</translation>
    </message>
    <message>
        <source>发生与智能卡的通信错误，造成写卡失败！</source>
        <translation>A communication error with the smart card occurred; writing the card failed!</translation>
    </message>
    <message>
        <source>卡类型错误！</source>
        <translation>Wrong card type!</translation>
    </message>
    <message>
        <source>卡被更换！</source>
        <translation>The card has been changed!</translation>
    </message>
    <message>
        <source>此卡是空白卡！</source>
        <translation>This card is blank!</translation>
    </message>
    <message>
        <source>不是本系统卡！</source>
        <translation>This card does not belong to this system!</translation>
    </message>
    <message>
        <source>此卡是连锁酒店卡！</source>
        <translation>This is a chain-hotel card!</translation>
    </message>
    <message>
        <source>此卡是连锁酒店空白卡！</source>
        <translation>This is a blank chain-hotel card!</translation>
    </message>
    <message>
        <source>此卡不是空白卡！</source>
        <translation>This card is not blank!</translation>
    </message>
    <message>
        <source>打开串口失败！</source>
        <translation>Opening the serial port failed!</translation>
    </message>
    <message>
        <source>串口通信错误！</source>
        <translation>Serial port communication error!</translation>
    </message>
    <message>
        <source>写卡失败！</source>
        <translation>Writing the card failed!</translation>
    </message>
    <message>
        <source>读卡失败！</source>
        <translation>Reading the card failed!</translation>
    </message>
    <message>
        <source>没有开门记录！</source>
        <translation>No opening records!</translation>
    </message>
    <message>
        <source>此卡不是数据卡！</source>
        <translation>This card is not a data card!</translation>
    </message>
    <message>
        <source>处理失败！</source>
        <translation>Processing failed!</translation>
    </message>
    <message>
        <source>未知错误！</source>
        <translation>Unknown error!</translation>
    </message>
    <message>
        <source>截止日期：%1</source>
        <translation>Valid until: %1</translation>
    </message>
    <message>
        <source>系统卡带清除功能：%1</source>
        <translation>System card with clear function: %1</translation>
    </message>
    <message>
        <source>入住日期：%1</source>
        <translation>Check-in: %1</translation>
    </message>
    <message>
        <source>离店日期：%1</source>
        <translation>Check-out: %1</translation>
    </message>
    <message>
        <source>设置门锁：%1</source>
        <translation>Set lock: %1</translation>
    </message>
    <message>
        <source>设置通道：%1</source>
        <translation>Set passage: %1</translation>
    </message>
    <message>
        <source>设置停车场入口</source>
        <translation>Set car park entrance</translation>
    </message>
    <message>
        <source>设置电梯：%1</source>
        <translation>Set lift: %1</translation>
    </message>
    <message>
        <source>设置时间：%1</source>
        <translation>Set time: %1</translation>
    </message>
    <message>
        <source>数据卡序号：%1</source>
        <translation>Data card no.: %1</translation>
    </message>
    <message>
        <source>（第一个读卡器）</source>
        <translation>(the first reader)</translation>
    </message>
    <message>
        <source>读卡器服务未运行（pcscd）！</source>
        <translation>The card reader service (pcscd) is not running!</translation>
    </message>
    <message>
        <source>找不到读卡器：%1</source>
        <translation>Card reader not found: %1</translation>
    </message>
    <message>
        <source>读卡器不支持MIFARE卡的读写命令：%1</source>
        <translation>The card reader does not support the MIFARE card commands: %1</translation>
    </message>
    <message>
        <source>读卡器正被其他程序使用：%1</source>
        <translation>The card reader is in use by another program: %1</translation>
    </message>
    <message>
        <source>此卡不是本系统的卡，或卡上的数据已被改动！</source>
        <translation>This card is not a card of this system, or its data has been altered!</translation>
    </message>
</context>
<context>
    <name>CardLoss</name>
    <message>
        <source>遗失系统卡需重新设置所有门锁！</source>
        <translation>A lost system card means every lock must be set again!</translation>
    </message>
    <message>
        <source>遗失%1需修改系统卡并使用系统卡重新设置所有门锁！</source>
        <translation>A lost %1 means the system card must be changed and every lock set again with it!</translation>
    </message>
    <message>
        <source>其他%1都需要修改！</source>
        <translation>Every other %1 must be changed!</translation>
    </message>
    <message>
        <source>是否标记此%1为遗失？</source>
        <translation>Mark this %1 as lost?</translation>
    </message>
    <message>
        <source>是否标记此%1为损毁？</source>
        <translation>Mark this %1 as damaged?</translation>
    </message>
    <message>
        <source>您没有权限注销%1！</source>
        <translation>You have no permission to erase a %1!</translation>
    </message>
    <message>
        <source>此卡状态是%1！</source>
        <translation>The status of this card is %1!</translation>
    </message>
</context>
<context>
    <name>CardQuery</name>
    <message>
        <source>无</source>
        <translation>None</translation>
    </message>
</context>
<context>
    <name>CardRetry</name>
    <message>
        <source>正在读写IC卡，请稍候...</source>
        <translation>Reading and writing the card, please wait...</translation>
    </message>
</context>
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
    <message>
        <source>发行%s</source>
        <translation>Issue %s</translation>
    </message>
    <message>
        <source>修改%s</source>
        <translation>Modify %s</translation>
    </message>
    <message>
        <source>注销%s</source>
        <translation>Erase %s</translation>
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
        <source>是</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>否</source>
        <translation>No</translation>
    </message>
    <message>
        <source>添加第 %d 条记录</source>
        <translation>Adding record %d</translation>
    </message>
    <message>
        <source>编辑记录/记录总数：%d/%d</source>
        <translation>Editing record/total: %d/%d</translation>
    </message>
    <message>
        <source>浏览记录/记录总数：%d/%d</source>
        <translation>Record/total: %d/%d</translation>
    </message>
    <message>
        <source>未打开数据集</source>
        <translation>Data set not open</translation>
    </message>
    <message>
        <source>带清除功能</source>
        <translation>With clear function</translation>
    </message>
    <message>
        <source>节电开关检查日期</source>
        <translation>Energy-saving switch checks the date</translation>
    </message>
    <message>
        <source>节电开关检查时间</source>
        <translation>Energy-saving switch checks the time</translation>
    </message>
    <message>
        <source>添加遥控器</source>
        <translation>Add remote control</translation>
    </message>
    <message>
        <source>替换遥控器</source>
        <translation>Replace remote control</translation>
    </message>
    <message>
        <source>注销遥控器</source>
        <translation>Erase remote control</translation>
    </message>
    <message>
        <source>注销所有遥控器</source>
        <translation>Erase all remote controls</translation>
    </message>
    <message>
        <source>读遥控器注销</source>
        <translation>Erase remote control by reading it</translation>
    </message>
    <message>
        <source>设置门锁</source>
        <translation>Set lock</translation>
    </message>
    <message>
        <source>设置通道</source>
        <translation>Set passage</translation>
    </message>
    <message>
        <source>设置停车场</source>
        <translation>Set car park</translation>
    </message>
    <message>
        <source>设置电梯</source>
        <translation>Set lift</translation>
    </message>
    <message>
        <source>按卡型注销</source>
        <translation>Erase by card type</translation>
    </message>
    <message>
        <source>单卡注销</source>
        <translation>Erase single card</translation>
    </message>
    <message>
        <source>读全部记录 - %d</source>
        <translation>Read all records - %d</translation>
    </message>
    <message>
        <source>读新记录 - %d</source>
        <translation>Read new records - %d</translation>
    </message>
    <message>
        <source>引用备用卡</source>
        <translation>Reference backup card</translation>
    </message>
    <message>
        <source>注销备用卡</source>
        <translation>Erase backup card</translation>
    </message>
    <message>
        <source>注销并引用备用卡</source>
        <translation>Erase and reference backup card</translation>
    </message>
    <message>
        <source>正在写卡</source>
        <translation>Being written</translation>
    </message>
    <message>
        <source>写卡未确认</source>
        <translation>Write not confirmed</translation>
    </message>
</context>
<context>
    <name>Connection</name>
    <message>
        <source>连接数据库失败！</source>
        <translation>Connecting to the database failed!</translation>
    </message>
    <message>
        <source>无法建立文件夹 %1</source>
        <translation>Cannot create the folder %1</translation>
    </message>
    <message>
        <source>数据库文件 %1 不存在！

是否建立新的数据库？</source>
        <translation>The database file %1 does not exist!

Create a new database?</translation>
    </message>
    <message>
        <source>正在连接数据库，请稍侯...</source>
        <translation>Connecting to the database, please wait...</translation>
    </message>
    <message>
        <source>打开文件%1失败！</source>
        <translation>Opening the file %1 failed!</translation>
    </message>
    <message>
        <source>数据库文件 %1 是只读的：无法保存修改。</source>
        <translation>The database file %1 is read-only: changes cannot be saved.</translation>
    </message>
</context>
<context>
    <name>EncoderDevice</name>
    <message>
        <source>读卡器：%1</source>
        <translation>Reader: %1</translation>
    </message>
    <message>
        <source>第一个PC/SC读卡器</source>
        <translation>first PC/SC reader</translation>
    </message>
    <message>
        <source>读卡器：虚拟发卡器</source>
        <translation>Reader: virtual encoder</translation>
    </message>
</context>
<context>
    <name>Export</name>
    <message>
        <source>无法创建工作簿</source>
        <translation>The workbook could not be created</translation>
    </message>
    <message>
        <source>制表人：%1</source>
        <translation>Prepared by: %1</translation>
    </message>
    <message>
        <source>无法写入文件 %1</source>
        <translation>Cannot write the file %1</translation>
    </message>
    <message>
        <source>%1 不是本程序发布的网页，不能追加。</source>
        <translation>%1 is not a page published by this program; nothing can be appended to it.</translation>
    </message>
</context>
<context>
    <name>GuestIssue</name>
    <message>
        <source>此卡状态是%1！</source>
        <translation>The status of this card is %1!</translation>
    </message>
    <message>
        <source>所选客房连同上级门锁超过%1把，一张卡无法写入！</source>
        <translation>The selected rooms and their parent locks come to more than %1 locks; one card cannot hold them!</translation>
    </message>
    <message>
        <source>客房 %1 不存在！</source>
        <translation>Room %1 does not exist!</translation>
    </message>
    <message>
        <source>客房 %1 已锁定！</source>
        <translation>Room %1 is locked!</translation>
    </message>
    <message>
        <source>客房 %1 是维修状态！</source>
        <translation>Room %1 is under maintenance!</translation>
    </message>
    <message>
        <source>房间 %1 是办公室！</source>
        <translation>Room %1 is an office!</translation>
    </message>
    <message>
        <source>房间 %1 是会议室！</source>
        <translation>Room %1 is a meeting room!</translation>
    </message>
    <message>
        <source>请输入持卡人！</source>
        <translation>Please enter the holder!</translation>
    </message>
    <message>
        <source>请输入证件号码！</source>
        <translation>Please enter the ID no.!</translation>
    </message>
    <message>
        <source>您没有权限修改%1！</source>
        <translation>You have no permission to modify a %1!</translation>
    </message>
    <message>
        <source>您没有权限发行%1！</source>
        <translation>You have no permission to issue a %1!</translation>
    </message>
    <message>
        <source>请选择发卡参数！</source>
        <translation>Please select what to issue!</translation>
    </message>
    <message>
        <source>家庭发卡至少选择2间客房！</source>
        <translation>Select at least 2 rooms for one card with several rooms!</translation>
    </message>
    <message>
        <source>选择的参数太多！</source>
        <translation>Too many items selected!</translation>
    </message>
    <message>
        <source>无效的时间范围！</source>
        <translation>Invalid time range!</translation>
    </message>
    <message>
        <source>%1房间已有在住客人卡, 是否继续发卡 ?</source>
        <translation>Room %1 already has a card of an in-house guest. Issue a card anyway?</translation>
    </message>
    <message>
        <source>有效期限不能小于当前日期！</source>
        <translation>The expiry date cannot be earlier than the current date!</translation>
    </message>
</context>
<context>
    <name>LiftPlan</name>
    <message>
        <source>主控板</source>
        <translation>Main board</translation>
    </message>
    <message>
        <source>子板 %1</source>
        <translation>Sub-board %1</translation>
    </message>
</context>
<context>
    <name>LockReadQuery</name>
    <message>
        <source> 请更换电池</source>
        <translation> Please replace the battery</translation>
    </message>
</context>
<context>
    <name>Login</name>
    <message>
        <source>密码不能只由空格组成。</source>
        <translation>A password cannot consist of blanks only.</translation>
    </message>
</context>
<context>
    <name>Maintenance</name>
    <message>
        <source>版本记录不正确！</source>
        <translation>The version record is not correct!</translation>
    </message>
    <message>
        <source>数据库版本 %1 比本程序新，请先升级程序！</source>
        <translation>The database version %1 is newer than this program. Please upgrade the program first!</translation>
    </message>
    <message>
        <source>系统参数记录不正确！</source>
        <translation>The system parameter record is not correct!</translation>
    </message>
    <message>
        <source>缺少用户 Admin！</source>
        <translation>The user Admin is missing!</translation>
    </message>
    <message>
        <source>无法替换数据库文件！</source>
        <translation>The database file cannot be replaced!</translation>
    </message>
    <message>
        <source>无法打开新的数据库文件，已恢复原数据库！</source>
        <translation>The new database file cannot be opened; the previous database has been put back!</translation>
    </message>
    <message>
        <source>数据库正被其它程序使用，请关闭其它程序后再试！</source>
        <translation>The database is in use by another program. Close the other program and try again!</translation>
    </message>
    <message>
        <source>数据库未打开！</source>
        <translation>The database is not open!</translation>
    </message>
    <message>
        <source>不能覆盖正在使用的数据库！</source>
        <translation>The database in use cannot be overwritten!</translation>
    </message>
    <message>
        <source>无法写入文件 %1！</source>
        <translation>Cannot write the file %1!</translation>
    </message>
    <message>
        <source>外键不一致：%1</source>
        <translation>Inconsistent references: %1</translation>
    </message>
    <message>
        <source>文件 %1 不存在！</source>
        <translation>The file %1 does not exist!</translation>
    </message>
    <message>
        <source>不能从正在使用的数据库恢复！</source>
        <translation>Cannot restore from the database in use!</translation>
    </message>
    <message>
        <source>文件 %1 不是本系统的数据库备份！</source>
        <translation>The file %1 is not a database backup of this system!</translation>
    </message>
    <message>
        <source>缺少数据表 %1！</source>
        <translation>The table %1 is missing!</translation>
    </message>
    <message>
        <source>无法建立文件夹 %1</source>
        <translation>Cannot create the folder %1</translation>
    </message>
    <message>
        <source>找不到 %1。</source>
        <translation>%1 was not found.</translation>
    </message>
    <message>
        <source>%1 的版本 %2 比服务器的版本 %3 旧。</source>
        <translation>%1 is version %2, older than the server (version %3).</translation>
    </message>
    <message>
        <source>请安装 postgresql-client（与服务器同一版本或更新），或由数据库管理员执行：</source>
        <translation>Install postgresql-client (the server's version or newer), or have the database administrator run:</translation>
    </message>
    <message>
        <source>备份已取消。</source>
        <translation>The backup was cancelled.</translation>
    </message>
    <message>
        <source>备份文件不完整！</source>
        <translation>The backup file is incomplete!</translation>
    </message>
    <message>
        <source>无法写入 %1</source>
        <translation>Cannot write %1</translation>
    </message>
    <message>
        <source>%1 不是本程序的数据库备份！</source>
        <translation>%1 is not a backup of this program's database!</translation>
    </message>
    <message>
        <source>还有 %1 个连接正在使用数据库，请先关闭其它工作站的程序。</source>
        <translation>%1 other connections are using the database. Close the program on the other workstations first.</translation>
    </message>
</context>
<context>
    <name>MemberParsers</name>
    <message>
        <source>楼层不属于同一楼栋！</source>
        <translation>The floors are not in the same building!</translation>
    </message>
    <message>
        <source>'%1' 不是有效的整数值。</source>
        <translation>'%1' is not a valid integer value.</translation>
    </message>
</context>
<context>
    <name>Parameters</name>
    <message>
        <source>卡片参数中的系统密钥 (LockPara.CARDSECRET) 缺失或已损坏，无法读写卡片。请从备份恢复数据库，或联系供应商。</source>
        <translation>The installation secret of the card parameters (LockPara.CARDSECRET) is missing or damaged: no card can be read or written. Restore the database from a backup, or contact your supplier.</translation>
    </message>
    <message>
        <source>正在生成系统参数，请稍侯...</source>
        <translation>Creating the system parameters, please wait...</translation>
    </message>
    <message>
        <source>正在生成角色数据，请稍侯...</source>
        <translation>Creating the role data, please wait...</translation>
    </message>
    <message>
        <source>正在生成用户数据，请稍侯...</source>
        <translation>Creating the user data, please wait...</translation>
    </message>
    <message>
        <source>Default Administrator</source>
        <translation>Default Administrator</translation>
    </message>
    <message>
        <source>卡片参数中的初始密码 (LockPara.KEYSTR) 为空或不是12位十六进制数，无法读写卡片。请从备份恢复数据库，或联系供应商。</source>
        <translation>The key of the card parameters (LockPara.KEYSTR) is empty or not 12 hex digits: no card can be read or written. Restore the database from a backup, or contact your supplier.</translation>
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
    <name>PropertyStore</name>
    <message>
        <source>%1栋%2楼</source>
        <translation>Building %1 Floor %2</translation>
    </message>
    <message>
        <source>%1楼</source>
        <translation>Floor %1</translation>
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
    <message>
        <source>用法：lockdesk [选项]

选项：
  --home &lt;文件夹&gt;          数据和设置所在的文件夹
  --database-kind &lt;1|2&gt;    1 内置数据库，2 PostgreSQL 服务器
  --exit-when-shown        第一个窗口出现后即退出（用于测量启动时间）
  -h, --help               显示这些选项后退出

另可使用 Qt 的选项，例如 -platform offscreen。
</source>
        <translation>Usage: lockdesk [options]

Options:
  --home &lt;folder&gt;          the folder of the data and settings
  --database-kind &lt;1|2&gt;    1 built-in database, 2 PostgreSQL server
  --exit-when-shown        leave once the first window is up (to measure the start-up time)
  -h, --help               show these options and leave

Qt's own options work as well, for example -platform offscreen.
</translation>
    </message>
    <message>
        <source>用法：lockdesk [选项]

选项：
  --home &lt;文件夹&gt;          数据和设置所在的文件夹
  --database-kind &lt;1|2&gt;    1 内置数据库，2 PostgreSQL 服务器
  --exit-when-shown        第一个窗口出现后即退出（用于测量启动时间）
  -h, --help               显示这些选项后退出
  --version                显示版本后退出

另可使用 Qt 的选项，例如 -platform offscreen。
</source>
        <translation>Usage: lockdesk [options]

Options:
  --home &lt;folder&gt;          the folder of the data and settings
  --database-kind &lt;1|2&gt;    1 built-in database, 2 PostgreSQL server
  --exit-when-shown        leave once the first window is up (to measure the start-up time)
  -h, --help               show these options and leave
  --version                show the version and leave

Qt's own options work as well, for example -platform offscreen.
</translation>
    </message>
</context>
<context>
    <name>RecordStore</name>
    <message>
        <source>读取的记录已保存，共 %1 条。</source>
        <translation>The records read were stored: %1 records.</translation>
    </message>
    <message>
        <source>正在更新开门数据...</source>
        <translation>Updating the opening records...</translation>
    </message>
    <message>
        <source>数据卡上的开门记录没有门锁的验证码（旧版门锁或旧版数据卡写的，或被改动过）。</source>
        <translation>The opening records on the data card carry no code of a lock (written by an older lock or data card, or altered).</translation>
    </message>
    <message>
        <source>数据卡上的开门记录验证码不符：记录被改动过，或不是本系统的门锁写的。</source>
        <translation>The code of the opening records on the data card does not match: the records were altered, or not written by a lock of this system.</translation>
    </message>
    <message>
        <source>仍要保存为未验证的记录吗？</source>
        <translation>Store them as unverified records anyway?</translation>
    </message>
</context>
<context>
    <name>RecordTexts</name>
    <message>
        <source>已验证</source>
        <translation>Verified</translation>
    </message>
    <message>
        <source>未验证（操作员确认保存）</source>
        <translation>Not verified (stored on the operator's word)</translation>
    </message>
    <message>
        <source>数据卡 %1</source>
        <translation>Data card %1</translation>
    </message>
    <message>
        <source>PDA</source>
        <translation>PDA</translation>
    </message>
    <message>
        <source>进入会议状态</source>
        <translation>Meeting mode on</translation>
    </message>
    <message>
        <source>退出会议状态</source>
        <translation>Meeting mode off</translation>
    </message>
    <message>
        <source>进入终止状态</source>
        <translation>Stop mode on</translation>
    </message>
    <message>
        <source>退出终止状态</source>
        <translation>Stop mode off</translation>
    </message>
    <message>
        <source>门锁</source>
        <translation>Door lock</translation>
    </message>
    <message>
        <source>通道</source>
        <translation>Passage</translation>
    </message>
    <message>
        <source>停车场入口</source>
        <translation>Car park entrance</translation>
    </message>
    <message>
        <source>停车场出口</source>
        <translation>Car park exit</translation>
    </message>
    <message>
        <source>停车场</source>
        <translation>Car park</translation>
    </message>
    <message>
        <source>电梯</source>
        <translation>Lift</translation>
    </message>
    <message>
        <source>进入常开</source>
        <translation>Normally open on</translation>
    </message>
    <message>
        <source>退出常开</source>
        <translation>Normally open off</translation>
    </message>
</context>
<context>
    <name>ReportForm</name>
    <message>
        <source>制表人：%1</source>
        <translation>Prepared by: %1</translation>
    </message>
    <message>
        <source>打印日期：</source>
        <translation>Printed: </translation>
    </message>
</context>
<context>
    <name>SettingIssue</name>
    <message>
        <source>注销所有总控卡</source>
        <translation>Erase all master cards</translation>
    </message>
    <message>
        <source>注销所有楼层卡</source>
        <translation>Erase all floor cards</translation>
    </message>
    <message>
        <source>注销所有清洁卡</source>
        <translation>Erase all cleaning cards</translation>
    </message>
    <message>
        <source>注销所有备用卡</source>
        <translation>Erase all backup cards</translation>
    </message>
    <message>
        <source>注销所有职员卡</source>
        <translation>Erase all staff cards</translation>
    </message>
    <message>
        <source>注销所有客人卡</source>
        <translation>Erase all guest cards</translation>
    </message>
    <message>
        <source>注销所有遥控卡</source>
        <translation>Erase all remote-control cards</translation>
    </message>
    <message>
        <source>停车场出入口</source>
        <translation>Car park entrance and exit</translation>
    </message>
    <message>
        <source>停车场入口</source>
        <translation>Car park entrance</translation>
    </message>
    <message>
        <source>停车场出口</source>
        <translation>Car park exit</translation>
    </message>
    <message>
        <source>按序号新增遥控器</source>
        <translation>Add remote control by number</translation>
    </message>
    <message>
        <source>按序号替换遥控器</source>
        <translation>Replace remote control by number</translation>
    </message>
    <message>
        <source>按序号注销遥控器</source>
        <translation>Erase remote control by number</translation>
    </message>
    <message>
        <source>注销所有遥控器</source>
        <translation>Erase all remote controls</translation>
    </message>
    <message>
        <source>读取遥控器注销</source>
        <translation>Read remote-control erasures</translation>
    </message>
    <message>
        <source>引用备用卡</source>
        <translation>Reference backup card</translation>
    </message>
    <message>
        <source>注销备用卡</source>
        <translation>Erase backup card</translation>
    </message>
    <message>
        <source>注销并引用备用卡</source>
        <translation>Erase and reference backup card</translation>
    </message>
    <message>
        <source>请输入持卡人！</source>
        <translation>Please enter the holder!</translation>
    </message>
    <message>
        <source>持卡人不能超过%1个字符！</source>
        <translation>The holder may have at most %1 characters!</translation>
    </message>
    <message>
        <source>请输入证件号码！</source>
        <translation>Please enter the ID no.!</translation>
    </message>
    <message>
        <source>证件号码不能超过%1个字符！</source>
        <translation>The ID no. may have at most %1 characters!</translation>
    </message>
    <message>
        <source>请选择发卡参数！</source>
        <translation>Please select what to issue!</translation>
    </message>
    <message>
        <source>您没有权限修改%1！</source>
        <translation>You have no permission to modify a %1!</translation>
    </message>
    <message>
        <source>您没有权限发行%1！</source>
        <translation>You have no permission to issue a %1!</translation>
    </message>
    <message>
        <source>系统已存在有效系统卡！</source>
        <translation>A valid system card already exists!</translation>
    </message>
    <message>
        <source>选择的参数太多！</source>
        <translation>Too many items selected!</translation>
    </message>
    <message>
        <source>有效期限不能小于当前日期！</source>
        <translation>The expiry date cannot be earlier than the current date!</translation>
    </message>
    <message>
        <source>门锁 %1 不存在！</source>
        <translation>Lock %1 does not exist!</translation>
    </message>
    <message>
        <source>通道 %1 不存在！</source>
        <translation>Passage %1 does not exist!</translation>
    </message>
    <message>
        <source>电梯 %1 不存在！</source>
        <translation>Lift %1 does not exist!</translation>
    </message>
    <message>
        <source>卡号 %1 的详细信息不存在！</source>
        <translation>The details of card no. %1 do not exist!</translation>
    </message>
</context>
<context>
    <name>StaffIssue</name>
    <message>
        <source>请输入持卡人！</source>
        <translation>Please enter the holder!</translation>
    </message>
    <message>
        <source>持卡人不能超过%1个字符！</source>
        <translation>The holder may have at most %1 characters!</translation>
    </message>
    <message>
        <source>请输入证件号码！</source>
        <translation>Please enter the ID no.!</translation>
    </message>
    <message>
        <source>证件号码不能超过%1个字符！</source>
        <translation>The ID no. may have at most %1 characters!</translation>
    </message>
    <message>
        <source>请选择发卡参数！</source>
        <translation>Please select what to issue!</translation>
    </message>
    <message>
        <source>您没有权限修改%1！</source>
        <translation>You have no permission to modify a %1!</translation>
    </message>
    <message>
        <source>您没有权限发行%1！</source>
        <translation>You have no permission to issue a %1!</translation>
    </message>
    <message>
        <source>选择的参数太多！</source>
        <translation>Too many items selected!</translation>
    </message>
    <message>
        <source>有效期限不能小于当前日期！</source>
        <translation>The expiry date cannot be earlier than the current date!</translation>
    </message>
    <message>
        <source>修改卡不能更改房号！</source>
        <translation>Modifying a card cannot change its rooms!</translation>
    </message>
    <message>
        <source>修改卡不能更改区域！</source>
        <translation>Modifying a card cannot change its department!</translation>
    </message>
</context>
<context>
    <name>SystemError</name>
    <message>
        <source>系统找不到指定的文件。</source>
        <translation>The system cannot find the file specified.</translation>
    </message>
    <message>
        <source>系统找不到指定的路径。</source>
        <translation>The system cannot find the path specified.</translation>
    </message>
    <message>
        <source>拒绝访问。</source>
        <translation>Access is denied.</translation>
    </message>
    <message>
        <source>数据无效。</source>
        <translation>The data is invalid.</translation>
    </message>
    <message>
        <source>指定的网络密码不正确。</source>
        <translation>The specified network password is not correct.</translation>
    </message>
    <message>
        <source>另一个程序正在使用此文件，进程无法访问。</source>
        <translation>The process cannot access the file because it is being used by another process.</translation>
    </message>
    <message>
        <source>参数错误。</source>
        <translation>The parameter is incorrect.</translation>
    </message>
    <message>
        <source>等待的操作过时。</source>
        <translation>The wait operation timed out.</translation>
    </message>
    <message>
        <source>操作已被用户取消。</source>
        <translation>The operation was canceled by the user.</translation>
    </message>
    <message>
        <source>找不到用户名。</source>
        <translation>The user name could not be found.</translation>
    </message>
    <message>
        <source>帐户已存在。</source>
        <translation>The account already exists.</translation>
    </message>
    <message>
        <source>操作要求智能卡，但是读卡器中没有智能卡。</source>
        <translation>The operation requires a smart card, but there is no smart card in the reader.</translation>
    </message>
    <message>
        <source>智能卡已被移除，因此无法进行进一步通信。</source>
        <translation>The smart card has been removed, so further communication is not possible.</translation>
    </message>
    <message>
        <source>系统错误 %1。</source>
        <translation>System error %1.</translation>
    </message>
    <message>
        <source>操作成功完成。</source>
        <translation>The operation completed successfully.</translation>
    </message>
</context>
<context>
    <name>TCardListForm</name>
    <message>
        <source>发卡日期从</source>
        <translation>Issued from</translation>
    </message>
    <message>
        <source>修改日期从</source>
        <translation>Modified from</translation>
    </message>
    <message>
        <source>注销日期从</source>
        <translation>Erased from</translation>
    </message>
    <message>
        <source>更多查询条件&gt;&gt;</source>
        <translation>More conditions&gt;&gt;</translation>
    </message>
    <message>
        <source>隐藏查询条件&lt;&lt;</source>
        <translation>Hide conditions&lt;&lt;</translation>
    </message>
    <message>
        <source>卡类型</source>
        <translation>Card type</translation>
    </message>
    <message>
        <source>卡状态</source>
        <translation>Card status</translation>
    </message>
    <message>
        <source>房  号</source>
        <translation>Room No.</translation>
    </message>
</context>
<context>
    <name>TCardRightsGrid</name>
    <message>
        <source>卡类型</source>
        <translation>Card Type</translation>
    </message>
    <message>
        <source>读卡</source>
        <translation>Read</translation>
    </message>
    <message>
        <source>发卡</source>
        <translation>Issue</translation>
    </message>
    <message>
        <source>修改</source>
        <translation>Modify</translation>
    </message>
    <message>
        <source>注销</source>
        <translation>Erase</translation>
    </message>
    <message>
        <source>授权</source>
        <translation>Grant</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>全部授权</source>
        <translation>Grant All</translation>
    </message>
    <message>
        <source>全部取消</source>
        <translation>Revoke All</translation>
    </message>
</context>
<context>
    <name>TChooserBase</name>
    <message>
        <source>选中</source>
        <translation>Select</translation>
    </message>
    <message>
        <source>全部选中</source>
        <translation>Select All</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>全部取消</source>
        <translation>Remove All</translation>
    </message>
    <message>
        <source>确定(&amp;O)</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>取消(&amp;C)</source>
        <translation>&amp;Cancel</translation>
    </message>
</context>
<context>
    <name>TDateRange</name>
    <message>
        <source>到</source>
        <translation>to</translation>
    </message>
</context>
<context>
    <name>TDeviceDialog</name>
    <message>
        <source>请插入IC卡...</source>
        <translation>Please insert an IC card...</translation>
    </message>
    <message>
        <source>请移去IC卡...</source>
        <translation>Please remove the IC card...</translation>
    </message>
    <message>
        <source>IC卡在写入完成前被移走，没有写入。</source>
        <translation>The card was taken off before it was written; it is unchanged.</translation>
    </message>
</context>
<context>
    <name>TDeviceThread</name>
    <message>
        <source>读卡器正在被其他窗口使用，请先结束那里的操作！</source>
        <translation>The card reader is in use by another window. Please finish the operation there first!</translation>
    </message>
    <message>
        <source>此卡为有效%1！</source>
        <translation>This is a valid %1!</translation>
    </message>
    <message>
        <source>是否立即注销并发行新卡？</source>
        <translation>Erase it now and issue a new card?</translation>
    </message>
    <message>
        <source>发行%1</source>
        <translation>Issue %1</translation>
    </message>
    <message>
        <source>发行%1[%2]</source>
        <translation>Issue %1 [%2]</translation>
    </message>
    <message>
        <source>正在发行%1...</source>
        <translation>Issuing %1...</translation>
    </message>
    <message>
        <source>发行%1成功！</source>
        <translation>%1 issued!</translation>
    </message>
    <message>
        <source>发行%1[%2]成功！</source>
        <translation>%1 [%2] issued!</translation>
    </message>
    <message>
        <source>读卡</source>
        <translation>Read Card</translation>
    </message>
    <message>
        <source>正在读卡...</source>
        <translation>Reading card...</translation>
    </message>
    <message>
        <source>此卡详细信息不存在！</source>
        <translation>No details of this card were found!</translation>
    </message>
    <message>
        <source>您没有权限读%1！</source>
        <translation>You have no permission to read this %1!</translation>
    </message>
    <message>
        <source>读记录</source>
        <translation>Read Records</translation>
    </message>
    <message>
        <source>此卡为未确认的%1！</source>
        <translation>This %1 was written without confirmation!</translation>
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
    <name>TF_ADDUSER</name>
    <message>
        <source>用户名(&amp;U):</source>
        <translation>&amp;User name:</translation>
    </message>
    <message>
        <source>全名(&amp;F):</source>
        <translation>&amp;Full name:</translation>
    </message>
    <message>
        <source>描述(&amp;D):</source>
        <translation>&amp;Description:</translation>
    </message>
    <message>
        <source>语言(&amp;L):</source>
        <translation>&amp;Language:</translation>
    </message>
    <message>
        <source>密码(&amp;P):</source>
        <translation>&amp;Password:</translation>
    </message>
    <message>
        <source>确认密码(&amp;C):</source>
        <translation>&amp;Confirm password:</translation>
    </message>
    <message>
        <source>完成</source>
        <translation>Finish</translation>
    </message>
    <message>
        <source>下一步(&amp;N) &gt;</source>
        <translation>&amp;Next &gt;</translation>
    </message>
    <message>
        <source>您键入的密码不匹配。请在两个文本框内键入该用户的密码。</source>
        <translation>The passwords you typed do not match. Type the user's password in both text boxes.</translation>
    </message>
    <message>
        <source>密码长度不满足最小长度的需求。</source>
        <translation>The password does not meet the minimum length requirement.</translation>
    </message>
    <message>
        <source>请输入用户名！</source>
        <translation>Please enter the user name!</translation>
    </message>
    <message>
        <source>用户名或其它文字太长！</source>
        <translation>The user name or another text is too long!</translation>
    </message>
    <message>
        <source>添加用户</source>
        <translation>Add User</translation>
    </message>
    <message>
        <source>用户下次登录时必须更改密码</source>
        <translation>User must change password at next logon</translation>
    </message>
    <message>
        <source>想授予该用户何种级别的发卡权限？</source>
        <translation>Which card rights do you want to grant this user?</translation>
    </message>
    <message>
        <source>&lt; 上一步(&amp;B)</source>
        <translation>&lt; &amp;Back</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>TF_CardParameter</name>
    <message>
        <source>卡片参数</source>
        <translation>Card Parameters</translation>
    </message>
    <message>
        <source>数据扇区</source>
        <translation>Data sector</translation>
    </message>
    <message>
        <source>初始密码</source>
        <translation>Initial password</translation>
    </message>
    <message>
        <source>授权方式</source>
        <translation>Authentication key</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>应用(&amp;A)</source>
        <translation>&amp;Apply</translation>
    </message>
    <message>
        <source>默认扇区</source>
        <translation>Default sector</translation>
    </message>
    <message>
        <source>读卡器</source>
        <translation>Card reader</translation>
    </message>
    <message>
        <source>虚拟发卡器（卡片文件）</source>
        <translation>Virtual encoder (card files)</translation>
    </message>
    <message>
        <source>第一个PC/SC读卡器</source>
        <translation>First PC/SC reader</translation>
    </message>
    <message>
        <source>%1（未连接）</source>
        <translation>%1 (not connected)</translation>
    </message>
    <message>
        <source>不能保存读卡器的设置：%1</source>
        <translation>Cannot save the card reader setting: %1</translation>
    </message>
    <message>
        <source>只认带验证码的卡</source>
        <translation>Authenticated cards only</translation>
    </message>
    <message>
        <source>门锁只开带验证码的卡（本版本写的卡）；旧卡改卡或重新发卡后即带验证码。</source>
        <translation>Locks open only for cards with an authentication code (cards written by this version); older cards get one when they are modified or issued again.</translation>
    </message>
    <message>
        <source>正在使用公开的密码（出厂密码或预设密码），任何人都能复制或改写本系统的旧版卡。</source>
        <translation>A public key (the factory key or a preset key) is in use: anyone can copy or alter this system's cards of the first layout.</translation>
    </message>
    <message>
        <source>更换为随机密码(&amp;K)</source>
        <translation>Change to a random &amp;key</translation>
    </message>
    <message>
        <source>（已设置，不显示）</source>
        <translation>(set, not shown)</translation>
    </message>
    <message>
        <source>更换为随机密码后，新写的卡只有本系统能读写。以前写的卡仍可使用，改卡时换用新密码。是否更换？</source>
        <translation>With a random key only this system can read and write the cards it writes from now on. Cards written before stay in use and get the new key when they are modified. Change the key?</translation>
    </message>
    <message>
        <source>已更换为随机密码。</source>
        <translation>The key has been changed to a random key.</translation>
    </message>
    <message>
        <source>正在使用出厂密码，任何人都能复制或改写本系统的卡。</source>
        <translation>The factory key is in use: anyone can copy or alter this system's cards.</translation>
    </message>
    <message>
        <source>系统密钥已设置（不显示），生成于 %1，已使用 %2 天。</source>
        <translation>The installation secret is set (not shown); drawn on %1, in use for %2 days.</translation>
    </message>
    <message>
        <source>系统密钥已设置（不显示）。</source>
        <translation>The installation secret is set (not shown).</translation>
    </message>
    <message>
        <source>旧密钥写的卡可用到 %1，之后须重新发卡；尚有 %2 张有效卡未重写。</source>
        <translation>Cards written under the previous key work until %1 and must be issued again after that; %2 valid cards have not been rewritten yet.</translation>
    </message>
    <message>
        <source>旧密钥已于 %1 停用。</source>
        <translation>The previous key ended on %1.</translation>
    </message>
    <message>
        <source>旧版卡停用日期</source>
        <translation>Older cards end on</translation>
    </message>
    <message>
        <source>从这一天起，门锁和本系统不再认不带验证码的旧版卡（“只认带验证码的卡”随之打开）。</source>
        <translation>From this day on, the locks and this program no longer take cards of the older version without a code (“Authenticated cards only” turns on).</translation>
    </message>
    <message>
        <source>旧密钥有效天数</source>
        <translation>Days the previous key counts</translation>
    </message>
    <message>
        <source>更换密码或密钥后，用旧密码写的卡还能使用的天数。</source>
        <translation>How many days cards written under the previous key keep working after the key or secret was replaced.</translation>
    </message>
    <message>
        <source>不带验证码的旧版卡可用到 %1，之后须重新发卡；尚有 %2 张有效卡写于升级之前。</source>
        <translation>Cards of the older version (without a code) work until %1 and must be issued again before that; %2 valid cards were written before the upgrade.</translation>
    </message>
    <message>
        <source>不带验证码的旧版卡已于 %1 停用。</source>
        <translation>Cards of the older version (without a code) ended on %1.</translation>
    </message>
</context>
<context>
    <name>TF_ChangePassword</name>
    <message>
        <source>更改密码</source>
        <translation>Change Password</translation>
    </message>
    <message>
        <source>用户名:</source>
        <translation>User name:</translation>
    </message>
    <message>
        <source>旧密码:</source>
        <translation>Old password:</translation>
    </message>
    <message>
        <source>新密码:</source>
        <translation>New password:</translation>
    </message>
    <message>
        <source>确认新密码:</source>
        <translation>Confirm new password:</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>您键入的密码不匹配。请在两个文本框内键入该用户的密码。</source>
        <translation>The passwords you typed do not match. Type the password for this user in both text boxes.</translation>
    </message>
    <message>
        <source>密码长度不满足最小长度的需求。</source>
        <translation>The password does not meet the minimum length requirement.</translation>
    </message>
</context>
<context>
    <name>TF_DATABASE</name>
    <message>
        <source>数据库Id</source>
        <translation>Database Id</translation>
    </message>
    <message>
        <source>数据库名</source>
        <translation>Database Name</translation>
    </message>
    <message>
        <source>服务器</source>
        <translation>Server</translation>
    </message>
    <message>
        <source>文件位置</source>
        <translation>File Location</translation>
    </message>
    <message>
        <source>大小</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>浏览记录/记录总数：%1/%2</source>
        <translation>Record/total: %1/%2</translation>
    </message>
    <message>
        <source>正在维护数据库，请稍侯...</source>
        <translation>Maintaining the database, please wait...</translation>
    </message>
    <message>
        <source>维护当前数据库需关闭其它窗口！</source>
        <translation>Close the other windows to maintain the current database!</translation>
    </message>
    <message>
        <source>压缩数据库失败！</source>
        <translation>Compacting the database failed!</translation>
    </message>
    <message>
        <source>无法建立备份文件夹！</source>
        <translation>Cannot create the backup folder!</translation>
    </message>
    <message>
        <source>备份</source>
        <translation>Backup</translation>
    </message>
    <message>
        <source>数据库备份 (*.db)</source>
        <translation>Database backups (*.db)</translation>
    </message>
    <message>
        <source>正在备份数据库，请稍侯...</source>
        <translation>Backing up the database, please wait...</translation>
    </message>
    <message>
        <source>备份数据库失败！</source>
        <translation>Backing up the database failed!</translation>
    </message>
    <message>
        <source>数据库已备份到 %1</source>
        <translation>The database has been backed up to %1</translation>
    </message>
    <message>
        <source>恢复</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>正在检查备份文件，请稍侯...</source>
        <translation>Checking the backup file, please wait...</translation>
    </message>
    <message>
        <source>备份文件属于另一个酒店，恢复后本酒店的卡将不能使用。是否继续？</source>
        <translation>The backup belongs to another hotel; after restoring it, this hotel's cards will not work. Continue?</translation>
    </message>
    <message>
        <source>恢复将用备份替换当前数据库，程序随后重新启动。是否继续？</source>
        <translation>Restoring replaces the current database with the backup, and the program then starts again. Continue?</translation>
    </message>
    <message>
        <source>正在恢复数据库，请稍侯...</source>
        <translation>Restoring the database, please wait...</translation>
    </message>
    <message>
        <source>恢复数据库失败！</source>
        <translation>Restoring the database failed!</translation>
    </message>
    <message>
        <source>数据库已恢复，原数据库保存为 %1。程序将重新启动。</source>
        <translation>The database has been restored; the previous database is kept as %1. The program will start again.</translation>
    </message>
    <message>
        <source>正在检查数据库，请稍侯...</source>
        <translation>Checking the database, please wait...</translation>
    </message>
    <message>
        <source>数据库检查完成，没有发现问题。</source>
        <translation>The database check is complete; no problems were found.</translation>
    </message>
    <message>
        <source>数据库检查发现问题：</source>
        <translation>The database check found problems:</translation>
    </message>
    <message>
        <source>数据库维护</source>
        <translation>Database Maintenance</translation>
    </message>
    <message>
        <source>属性</source>
        <translation>Property</translation>
    </message>
    <message>
        <source>值</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>维护</source>
        <translation>Maintain</translation>
    </message>
    <message>
        <source>检查</source>
        <translation>Check</translation>
    </message>
    <message>
        <source>数据库备份 (*.dump)</source>
        <translation>Database backups (*.dump)</translation>
    </message>
    <message>
        <source>数据库已恢复。程序将重新启动。</source>
        <translation>The database has been restored. The program will restart.</translation>
    </message>
</context>
<context>
    <name>TF_DevExe</name>
    <message>
        <source>请稍候</source>
        <translation>Please wait</translation>
    </message>
    <message>
        <source>正在连接智能卡设备</source>
        <translation>Connecting to the smart card device</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>TF_LAYER</name>
    <message>
        <source>门锁层次</source>
        <translation>Lock Hierarchy</translation>
    </message>
    <message>
        <source>门锁层次管理</source>
        <translation>Lock Hierarchy Management</translation>
    </message>
    <message>
        <source>刷新</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>注：选中A房间后，将其拖至B房间，A房间就会变成B房间的子级，子级房间卡可开启其所有高层级门锁; 父级的房间不能单独发卡，只有子级才可以单独发卡。</source>
        <translation>Note: drag room A onto room B and room A becomes a child of room B. The card of a child room opens all locks above it in the hierarchy; a parent room cannot be issued a card of its own, only child rooms can.</translation>
    </message>
    <message>
        <source>移至顶级</source>
        <translation>Move to Top Level</translation>
    </message>
    <message>
        <source>上移一级</source>
        <translation>Move Up One Level</translation>
    </message>
    <message>
        <source>取消子级</source>
        <translation>Detach from Parent</translation>
    </message>
</context>
<context>
    <name>TF_LOGIN</name>
    <message>
        <source>用户登录</source>
        <translation>User Login</translation>
    </message>
    <message>
        <source>欢迎进入%1门锁软件系统！</source>
        <translation>Welcome to the lock system of %1!</translation>
    </message>
    <message>
        <source>用户名:</source>
        <translation>User name:</translation>
    </message>
    <message>
        <source>密  码:</source>
        <translation>Password:</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>忘记密码</source>
        <translation>Forgot Password</translation>
    </message>
    <message>
        <source>中文(Chinese)</source>
        <translation>中文(Chinese)</translation>
    </message>
    <message>
        <source>英文(English)</source>
        <translation>English</translation>
    </message>
    <message>
        <source>请输入用户名！</source>
        <translation>Please enter the user name!</translation>
    </message>
    <message>
        <source>密码错误，请重新输入！</source>
        <translation>Wrong password, please enter it again!</translation>
    </message>
    <message>
        <source>您的帐户已被停用，请向系统管理员咨询！</source>
        <translation>Your account has been disabled. Please consult the system administrator!</translation>
    </message>
    <message>
        <source>您的帐户已锁定，请与系统管理员联系！</source>
        <translation>Your account is locked. Please contact the system administrator!</translation>
    </message>
    <message>
        <source>您必须在第一次登录时更改密码。</source>
        <translation>You must change your password at your first login.</translation>
    </message>
    <message>
        <source>此卡不是%1！</source>
        <translation>This card is not a %1!</translation>
    </message>
    <message>
        <source>此卡详细信息不存在！</source>
        <translation>No details of this card were found!</translation>
    </message>
    <message>
        <source>此卡状态是%1！</source>
        <translation>The status of this card is %1!</translation>
    </message>
    <message>
        <source>用户%1的密码已清除！</source>
        <translation>The password of user %1 has been cleared!</translation>
    </message>
</context>
<context>
    <name>TF_Lock_Parameter</name>
    <message>
        <source>功能参数</source>
        <translation>Function Parameters</translation>
    </message>
    <message>
        <source>设置常开</source>
        <translation>Set Always Open</translation>
    </message>
    <message>
        <source>开反锁</source>
        <translation>Open When Deadlocked</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>应用(&amp;A)</source>
        <translation>&amp;Apply</translation>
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
    <message>
        <source>电梯卡</source>
        <translation>Lift card</translation>
    </message>
    <message>
        <source>部门卡</source>
        <translation>Department card</translation>
    </message>
    <message>
        <source>班次管理</source>
        <translation>Shifts</translation>
    </message>
    <message>
        <source>会议室管理</source>
        <translation>Meeting rooms</translation>
    </message>
    <message>
        <source>通道查询</source>
        <translation>Passage Query</translation>
    </message>
    <message>
        <source>引用卡</source>
        <translation>Reference card</translation>
    </message>
    <message>
        <source>自动注销客人卡失败！%1</source>
        <translation>The automatic erase of guest cards failed! %1</translation>
    </message>
</context>
<context>
    <name>TF_Parameter</name>
    <message>
        <source>系统参数</source>
        <translation>System Parameters</translation>
    </message>
    <message>
        <source>常规</source>
        <translation>General</translation>
    </message>
    <message>
        <source>发卡</source>
        <translation>Card Issue</translation>
    </message>
    <message>
        <source>其它</source>
        <translation>Other</translation>
    </message>
    <message>
        <source>第三方</source>
        <translation>Third Party</translation>
    </message>
    <message>
        <source>酒店名称</source>
        <translation>Hotel name</translation>
    </message>
    <message>
        <source>客人卡开门数</source>
        <translation>Rooms per guest card</translation>
    </message>
    <message>
        <source>管理模式</source>
        <translation>Management mode</translation>
    </message>
    <message>
        <source>酒店模式</source>
        <translation>Hotel mode</translation>
    </message>
    <message>
        <source>公寓模式</source>
        <translation>Apartment mode</translation>
    </message>
    <message>
        <source>客人退房时间</source>
        <translation>Guest check-out time</translation>
    </message>
    <message>
        <source>发行机类型</source>
        <translation>Encoder type</translation>
    </message>
    <message>
        <source>发行机端口</source>
        <translation>Encoder port</translation>
    </message>
    <message>
        <source>默认入住天数</source>
        <translation>Default days of stay</translation>
    </message>
    <message>
        <source>数据同步端口</source>
        <translation>Data sync port</translation>
    </message>
    <message>
        <source>斜舌报警间隔(S)</source>
        <translation>Latch alarm interval (s)</translation>
    </message>
    <message>
        <source>（0表示不报警）</source>
        <translation>(0 = no alarm)</translation>
    </message>
    <message>
        <source>斜舌是否记录</source>
        <translation>Record latch events</translation>
    </message>
    <message>
        <source>反锁闪灯间隔(S)</source>
        <translation>Deadlock flash interval (s)</translation>
    </message>
    <message>
        <source>（0表示不闪灯）</source>
        <translation>(0 = no flashing)</translation>
    </message>
    <message>
        <source>反锁是否记录</source>
        <translation>Record deadlock events</translation>
    </message>
    <message>
        <source>允许使用通道功能</source>
        <translation>Enable passages</translation>
    </message>
    <message>
        <source>电梯</source>
        <translation>Lift</translation>
    </message>
    <message>
        <source>无</source>
        <translation>None</translation>
    </message>
    <message>
        <source>单路电梯</source>
        <translation>Single-channel lift</translation>
    </message>
    <message>
        <source>多路电梯</source>
        <translation>Multi-channel lift</translation>
    </message>
    <message>
        <source>允许使用停车场功能</source>
        <translation>Enable car park</translation>
    </message>
    <message>
        <source>必须输入持卡人</source>
        <translation>Holder required</translation>
    </message>
    <message>
        <source>必须输入持卡人证件号码</source>
        <translation>Holder's ID no. required</translation>
    </message>
    <message>
        <source>允许使用增加卡功能</source>
        <translation>Allow adding cards</translation>
    </message>
    <message>
        <source>允许使用复制卡功能</source>
        <translation>Allow copying cards</translation>
    </message>
    <message>
        <source>团体预发卡时只能选择空房</source>
        <translation>Only vacant rooms for group cards issued in advance</translation>
    </message>
    <message>
        <source>注销的卡保存</source>
        <translation>Delete erased cards after</translation>
    </message>
    <message>
        <source>天后删除</source>
        <translation>days</translation>
    </message>
    <message>
        <source>登录日志保存</source>
        <translation>Delete login log entries after</translation>
    </message>
    <message>
        <source>开门记录保存</source>
        <translation>Keep opening records of the last</translation>
    </message>
    <message>
        <source>张数据卡记录</source>
        <translation>data cards</translation>
    </message>
    <message>
        <source>卡上记录保存</source>
        <translation>Keep card records of the last</translation>
    </message>
    <message>
        <source>次读取记录</source>
        <translation>reads</translation>
    </message>
    <message>
        <source>自动注销超过预离时间的客人卡</source>
        <translation>Automatically erase guest cards past their departure time</translation>
    </message>
    <message>
        <source>节电开关有效时间</source>
        <translation>Energy-saving switch check</translation>
    </message>
    <message>
        <source>不检查时间</source>
        <translation>Do not check the time</translation>
    </message>
    <message>
        <source>检查日期</source>
        <translation>Check the date</translation>
    </message>
    <message>
        <source>检查时间</source>
        <translation>Check the time</translation>
    </message>
    <message>
        <source>发生</source>
        <translation>Lock the account after</translation>
    </message>
    <message>
        <source>次无效登录后锁定帐户</source>
        <translation>failed logins</translation>
    </message>
    <message>
        <source>帐户密码最小长度</source>
        <translation>Minimum password length</translation>
    </message>
    <message>
        <source>个字符</source>
        <translation>characters</translation>
    </message>
    <message>
        <source>允许写入第三方数据</source>
        <translation>Allow writing third-party data</translation>
    </message>
    <message>
        <source>第三方数据扇区</source>
        <translation>Third-party data sector</translation>
    </message>
    <message>
        <source>默认扇区</source>
        <translation>Default sector</translation>
    </message>
    <message>
        <source>第三方读卡密码</source>
        <translation>Third-party read password</translation>
    </message>
    <message>
        <source>第三方密码授权</source>
        <translation>Third-party authentication key</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>应用(&amp;A)</source>
        <translation>&amp;Apply</translation>
    </message>
    <message>
        <source>请输入酒店名称！</source>
        <translation>Please enter the hotel name!</translation>
    </message>
</context>
<context>
    <name>TF_Password</name>
    <message>
        <source>设置密码</source>
        <translation>Set Password</translation>
    </message>
    <message>
        <source>密码(&amp;P):</source>
        <translation>&amp;Password:</translation>
    </message>
    <message>
        <source>确认密码(&amp;C):</source>
        <translation>&amp;Confirm password:</translation>
    </message>
    <message>
        <source>用户下次登录时必须更改密码</source>
        <translation>User must change password at next logon</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>您键入的密码不匹配。请在两个文本框内键入该用户的密码。</source>
        <translation>The passwords you typed do not match. Type the user's password in both text boxes.</translation>
    </message>
    <message>
        <source>密码长度不满足最小长度的需求。</source>
        <translation>The password does not meet the minimum length requirement.</translation>
    </message>
</context>
<context>
    <name>TF_Priv</name>
    <message>
        <source>请输入角色名称！</source>
        <translation>Please enter the role name!</translation>
    </message>
    <message>
        <source>角色</source>
        <translation>Role</translation>
    </message>
    <message>
        <source>角色名称：</source>
        <translation>Role name:</translation>
    </message>
    <message>
        <source>角色说明：</source>
        <translation>Description:</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>TF_ROOMVIEW2</name>
    <message>
        <source>空房</source>
        <translation>Vacant</translation>
    </message>
    <message>
        <source>住客房</source>
        <translation>Occupied</translation>
    </message>
    <message>
        <source>今日退房</source>
        <translation>Due Out Today</translation>
    </message>
    <message>
        <source>维修房</source>
        <translation>Maintenance</translation>
    </message>
    <message>
        <source>预订房</source>
        <translation>Booked</translation>
    </message>
    <message>
        <source>发卡</source>
        <translation>Issue Cards</translation>
    </message>
    <message>
        <source>团体发卡</source>
        <translation>Group Cards</translation>
    </message>
    <message>
        <source>置为空房</source>
        <translation>Set Vacant</translation>
    </message>
    <message>
        <source>置为维修房</source>
        <translation>Set Under Maintenance</translation>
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
        <source>房态查询</source>
        <translation>Room Status</translation>
    </message>
    <message>
        <source>刷新</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>楼层</source>
        <translation>Floor</translation>
    </message>
    <message>
        <source>所有楼层</source>
        <translation>All floors</translation>
    </message>
    <message>
        <source>排序</source>
        <translation>Sort by</translation>
    </message>
    <message>
        <source>房号</source>
        <translation>Room No.</translation>
    </message>
    <message>
        <source>每行列数</source>
        <translation>Columns per row</translation>
    </message>
    <message>
        <source>按楼层换行</source>
        <translation>New row per floor</translation>
    </message>
    <message>
        <source>楼层 %1 不存在！</source>
        <translation>Floor %1 does not exist!</translation>
    </message>
    <message>
        <source>客房 %1 不存在！</source>
        <translation>Room %1 does not exist!</translation>
    </message>
    <message>
        <source>客房 %1 是维修状态！</source>
        <translation>Room %1 is under maintenance!</translation>
    </message>
    <message>
        <source>客房 %1 有客人在住！</source>
        <translation>Room %1 is occupied!</translation>
    </message>
    <message>
        <source>全部</source>
        <translation>All</translation>
    </message>
</context>
<context>
    <name>TF_ReadCard</name>
    <message>
        <source>读卡</source>
        <translation>Read Card</translation>
    </message>
    <message>
        <source>正在连接智能卡设备</source>
        <translation>Connecting to the smart card device</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>此卡非指定房间的客人卡！</source>
        <translation>This card is not a guest card of the selected room!</translation>
    </message>
</context>
<context>
    <name>TF_ReadQueryCard</name>
    <message>
        <source>正在处理数据...</source>
        <translation>Processing the data...</translation>
    </message>
    <message>
        <source>读数据卡</source>
        <translation>Read Data Card</translation>
    </message>
    <message>
        <source>正在连接智能卡设备</source>
        <translation>Connecting to the card device</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>读取的记录已保存，共 %1 条。</source>
        <translation>The records read were stored: %1 records.</translation>
    </message>
</context>
<context>
    <name>TF_SELECOLUMN</name>
    <message>
        <source>报表选项</source>
        <translation>Report Options</translation>
    </message>
    <message>
        <source>报表标题</source>
        <translation>Report title</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Web发布参数</source>
        <translation>Web Publishing</translation>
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
    <name>TF_USERINFO</name>
    <message>
        <source>用户名(&amp;U):</source>
        <translation>&amp;User name:</translation>
    </message>
    <message>
        <source>全名(&amp;F):</source>
        <translation>&amp;Full name:</translation>
    </message>
    <message>
        <source>描述(&amp;D):</source>
        <translation>&amp;Description:</translation>
    </message>
    <message>
        <source>语言(&amp;L):</source>
        <translation>&amp;Language:</translation>
    </message>
    <message>
        <source>%1 属性</source>
        <translation>%1 Properties</translation>
    </message>
    <message>
        <source>缓冲已满，请单击“应用”进行提交后再添加。</source>
        <translation>The buffer is full. Click "Apply" to save before adding more.</translation>
    </message>
    <message>
        <source>请输入用户名！</source>
        <translation>Please enter the user name!</translation>
    </message>
    <message>
        <source>用户名或其它文字太长！</source>
        <translation>The user name or another text is too long!</translation>
    </message>
    <message>
        <source>用户下次登录时必须更改密码</source>
        <translation>User must change password at next logon</translation>
    </message>
    <message>
        <source>用户不能更改密码</source>
        <translation>User cannot change password</translation>
    </message>
    <message>
        <source>帐户已停用</source>
        <translation>Account is disabled</translation>
    </message>
    <message>
        <source>帐户已锁定</source>
        <translation>Account is locked out</translation>
    </message>
    <message>
        <source>常规</source>
        <translation>General</translation>
    </message>
    <message>
        <source>角色</source>
        <translation>Role</translation>
    </message>
    <message>
        <source>权限</source>
        <translation>Rights</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>应用(&amp;A)</source>
        <translation>&amp;Apply</translation>
    </message>
</context>
<context>
    <name>TF_UserPriv</name>
    <message>
        <source>客房锁定</source>
        <translation>Room Locking</translation>
    </message>
    <message>
        <source>缓冲已满，请单击“应用”进行提交后再添加。</source>
        <translation>The buffer is full. Click "Apply" to save before adding more.</translation>
    </message>
    <message>
        <source>此角色已经被使用，不能删除！</source>
        <translation>This role is in use and cannot be deleted!</translation>
    </message>
    <message>
        <source>角色管理</source>
        <translation>Roles</translation>
    </message>
    <message>
        <source>管理员</source>
        <translation>Administrator</translation>
    </message>
    <message>
        <source>值班经理</source>
        <translation>Duty manager</translation>
    </message>
    <message>
        <source>前台接待</source>
        <translation>Reception</translation>
    </message>
    <message>
        <source>自定义</source>
        <translation>Custom</translation>
    </message>
    <message>
        <source>角色名称</source>
        <translation>Role Name</translation>
    </message>
    <message>
        <source>说明</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>添加</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>编辑</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>应用(&amp;A)</source>
        <translation>&amp;Apply</translation>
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
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>TF_WebColumn</name>
    <message>
        <source>无效的文件名！</source>
        <translation>Invalid file name!</translation>
    </message>
    <message>
        <source>HTML File (*.htm)</source>
        <translation>HTML File (*.htm)</translation>
    </message>
    <message>
        <source>文 件 名</source>
        <translation>File name</translation>
    </message>
    <message>
        <source>覆盖现有文件</source>
        <translation>Overwrite existing file</translation>
    </message>
    <message>
        <source>追加到现有文件</source>
        <translation>Append to existing file</translation>
    </message>
    <message>
        <source>选择网页文件</source>
        <translation>Choose the web page file</translation>
    </message>
</context>
<context>
    <name>TF_autofloor</name>
    <message>
        <source>楼层生成向导</source>
        <translation>Floor Generation Wizard</translation>
    </message>
    <message>
        <source>选择楼栋</source>
        <translation>Select Building</translation>
    </message>
    <message>
        <source>起始楼层</source>
        <translation>Starting Floor</translation>
    </message>
    <message>
        <source>楼层数量</source>
        <translation>Number of Floors</translation>
    </message>
    <message>
        <source>完成设置</source>
        <translation>Finish</translation>
    </message>
    <message>
        <source>代码</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>楼层序号</source>
        <translation>Floor No.</translation>
    </message>
    <message>
        <source>您将生成以下楼层信息：</source>
        <translation>The following floors will be generated:</translation>
    </message>
    <message>
        <source>无</source>
        <translation>None</translation>
    </message>
    <message>
        <source>楼栋号为</source>
        <translation>Building no.</translation>
    </message>
    <message>
        <source>起始序号</source>
        <translation>Starting no.</translation>
    </message>
    <message>
        <source>正在生成楼层:%1</source>
        <translation>Generating floor: %1</translation>
    </message>
    <message>
        <source>楼层数量达到系统容量！</source>
        <translation>The number of floors has reached the system limit!</translation>
    </message>
    <message>
        <source>楼层信息生成成功！<byte value="xd" />
            <byte value="xd" />是否继续生成楼层信息？</source>
        <translation>The floors have been generated!<byte value="xd" />
            <byte value="xd" />Generate more floors?</translation>
    </message>
</context>
<context>
    <name>TF_autoroom</name>
    <message>
        <source>门锁生成向导</source>
        <translation>Lock Generation Wizard</translation>
    </message>
    <message>
        <source>门锁向导</source>
        <translation>Lock Wizard</translation>
    </message>
    <message>
        <source>区域信息</source>
        <translation>Zones</translation>
    </message>
    <message>
        <source>门锁信息</source>
        <translation>Locks</translation>
    </message>
    <message>
        <source>完成设置</source>
        <translation>Finish</translation>
    </message>
    <message>
        <source>房号</source>
        <translation>Room No.</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>楼层</source>
        <translation>Floor</translation>
    </message>
    <message>
        <source>您将生成以下门锁信息：</source>
        <translation>The following locks will be generated:</translation>
    </message>
    <message>
        <source>生成客房门锁</source>
        <translation>Generate guest room locks</translation>
    </message>
    <message>
        <source>生成办公室门锁</source>
        <translation>Generate office locks</translation>
    </message>
    <message>
        <source>生成会议室门锁</source>
        <translation>Generate meeting room locks</translation>
    </message>
    <message>
        <source>客房类型</source>
        <translation>Room type</translation>
    </message>
    <message>
        <source>门锁序号从</source>
        <translation>Lock no. from</translation>
    </message>
    <message>
        <source>到</source>
        <translation>to</translation>
    </message>
    <message>
        <source>房号递增为</source>
        <translation>Room no. increment</translation>
    </message>
    <message>
        <source>请选择楼层！</source>
        <translation>Please select a floor!</translation>
    </message>
    <message>
        <source>请选择房间类型！</source>
        <translation>Please select a room type!</translation>
    </message>
    <message>
        <source>请输入门锁序号范围！</source>
        <translation>Please enter the range of lock numbers!</translation>
    </message>
    <message>
        <source>请正确输入房号！</source>
        <translation>Please enter a valid room no.!</translation>
    </message>
    <message>
        <source>正在生成门锁:%1</source>
        <translation>Generating lock: %1</translation>
    </message>
    <message>
        <source>门锁数量达到系统容量！</source>
        <translation>The number of locks has reached the system limit!</translation>
    </message>
    <message>
        <source>已成功生成门锁信息！<byte value="xd" />
            <byte value="xd" />是否继续生成门锁?</source>
        <translation>The locks have been generated!<byte value="xd" />
            <byte value="xd" />Generate more locks?</translation>
    </message>
</context>
<context>
    <name>TF_excel</name>
    <message>
        <source>正在发送数据 %1/%2</source>
        <translation>Sending data %1/%2</translation>
    </message>
    <message>
        <source>是否取消当前操作？</source>
        <translation>Cancel the current operation?</translation>
    </message>
    <message>
        <source>发送数据</source>
        <translation>Sending Data</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>发送数据失败！</source>
        <translation>Sending data failed!</translation>
    </message>
    <message>
        <source>报表</source>
        <translation>Report</translation>
    </message>
    <message>
        <source>正在发布数据，请稍侯...</source>
        <translation>Publishing data, please wait...</translation>
    </message>
    <message>
        <source>正在生成报表格式，请稍侯...</source>
        <translation>Preparing the report layout, please wait...</translation>
    </message>
    <message>
        <source>数据已保存到文件：
%1</source>
        <translation>The data was saved to the file:
%1</translation>
    </message>
    <message>
        <source>数据超过工作表的最大行数 %1，请缩小查询范围后再发送。</source>
        <translation>The data exceeds the %1 rows a worksheet can hold; narrow the query and send again.</translation>
    </message>
    <message>
        <source>没有能打开此文件的程序。文件保存在：
%1</source>
        <translation>No program could open the file. It is saved at:
%1</translation>
    </message>
    <message>
        <source>数据已保存到文件：
%1

是否打开此文件？</source>
        <translation>The data was saved to the file:
%1

Open the file now?</translation>
    </message>
</context>
<context>
    <name>TGuestFormBase</name>
    <message>
        <source>房号</source>
        <translation>Room No.</translation>
    </message>
    <message>
        <source>房型</source>
        <translation>Room Type</translation>
    </message>
    <message>
        <source>在住</source>
        <translation>Occupied</translation>
    </message>
    <message>
        <source>发卡</source>
        <translation>Issue Card</translation>
    </message>
    <message>
        <source>单价</source>
        <translation>Price</translation>
    </message>
    <message>
        <source>客房...</source>
        <translation>Rooms...</translation>
    </message>
    <message>
        <source>发卡数量</source>
        <translation>Cards to Issue</translation>
    </message>
    <message>
        <source>早餐</source>
        <translation>Breakfast</translation>
    </message>
    <message>
        <source>停车场</source>
        <translation>Car Park</translation>
    </message>
    <message>
        <source>通道</source>
        <translation>Passages</translation>
    </message>
    <message>
        <source>电梯</source>
        <translation>Lift</translation>
    </message>
    <message>
        <source>读卡</source>
        <translation>Read Card</translation>
    </message>
    <message>
        <source>改卡</source>
        <translation>Modify Card</translation>
    </message>
    <message>
        <source>退卡</source>
        <translation>Check Out</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>按床位</source>
        <translation>Per Bed</translation>
    </message>
    <message>
        <source>全部选取</source>
        <translation>Select All</translation>
    </message>
    <message>
        <source>反向选取</source>
        <translation>Invert Selection</translation>
    </message>
    <message>
        <source>全部取消</source>
        <translation>Clear All</translation>
    </message>
    <message>
        <source>默认授权</source>
        <translation>Default Access</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>全部删除</source>
        <translation>Delete All</translation>
    </message>
    <message>
        <source>此预订已发卡！</source>
        <translation>Cards have already been issued for this booking!</translation>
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
    <message>
        <source>%1 不是本程序的数据库。</source>
        <translation>%1 is not a LockDesk database.</translation>
    </message>
    <message>
        <source>数据库文件 %1 已损坏，请从备份恢复：
%2</source>
        <translation>The database file %1 is damaged; restore it from a backup:
%2</translation>
    </message>
</context>
<context>
    <name>TQueryForm</name>
    <message>
        <source>您没有安装打印机，不能打印报表。</source>
        <translation>No printer is installed; the report cannot be printed.</translation>
    </message>
    <message>
        <source>查询</source>
        <translation>Query</translation>
    </message>
    <message>
        <source>报表</source>
        <translation>Report</translation>
    </message>
    <message>
        <source>&amp;Excel</source>
        <translation>&amp;Excel</translation>
    </message>
    <message>
        <source>&amp;Web</source>
        <translation>&amp;Web</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Exit</translation>
    </message>
</context>
<context>
    <name>TRegisterForm</name>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>添加</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>编辑</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>生成</source>
        <translation>Generate</translation>
    </message>
    <message>
        <source>新锁</source>
        <translation>New Lock</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>此数据已被使用！</source>
        <translation>This record is in use!</translation>
    </message>
    <message>
        <source>是否删除此记录？</source>
        <translation>Delete this record?</translation>
    </message>
    <message>
        <source>是否保存所做的更改?</source>
        <translation>Save the changes?</translation>
    </message>
    <message>
        <source>代码 %1 已存在！</source>
        <translation>Code %1 already exists!</translation>
    </message>
</context>
<context>
    <name>TRoleChooser</name>
    <message>
        <source>值班经理</source>
        <translation>Duty manager</translation>
    </message>
    <message>
        <source>前台接待</source>
        <translation>Reception</translation>
    </message>
    <message>
        <source>管理员</source>
        <translation>Administrator</translation>
    </message>
    <message>
        <source>其他</source>
        <translation>Other</translation>
    </message>
</context>
<context>
    <name>TTimeRow</name>
    <message>
        <source>自动常开</source>
        <translation>Automatic always open</translation>
    </message>
    <message>
        <source>开放时间</source>
        <translation>Opening hours</translation>
    </message>
    <message>
        <source>禁用时间</source>
        <translation>Disabled hours</translation>
    </message>
    <message>
        <source>到</source>
        <translation>to</translation>
    </message>
    <message>
        <source>请输入时间！</source>
        <translation>Please enter a time!</translation>
    </message>
    <message>
        <source>您输入的时间无效！</source>
        <translation>The time you entered is invalid!</translation>
    </message>
    <message>
        <source>星期日</source>
        <translation>Sunday</translation>
    </message>
    <message>
        <source>星期一</source>
        <translation>Monday</translation>
    </message>
    <message>
        <source>星期二</source>
        <translation>Tuesday</translation>
    </message>
    <message>
        <source>星期三</source>
        <translation>Wednesday</translation>
    </message>
    <message>
        <source>星期四</source>
        <translation>Thursday</translation>
    </message>
    <message>
        <source>星期五</source>
        <translation>Friday</translation>
    </message>
    <message>
        <source>星期六</source>
        <translation>Saturday</translation>
    </message>
</context>
<context>
    <name>TWizardBase</name>
    <message>
        <source>确定(&amp;O)</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>下一步(&amp;N)</source>
        <translation>&amp;Next</translation>
    </message>
    <message>
        <source>退 出(&amp;X)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>上一步(&amp;P)</source>
        <translation>&amp;Previous</translation>
    </message>
</context>
<context>
    <name>TZoneForm</name>
    <message>
        <source>代    码：</source>
        <translation>Code:</translation>
    </message>
    <message>
        <source>名    称：</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>代码</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>请输入代码！</source>
        <translation>Please enter the code!</translation>
    </message>
    <message>
        <source>请输入名称！</source>
        <translation>Please enter the name!</translation>
    </message>
</context>
<context>
    <name>Tf_backupcard</name>
    <message>
        <source>备用卡</source>
        <translation>Backup Card</translation>
    </message>
    <message>
        <source>持卡人</source>
        <translation>Holder</translation>
    </message>
    <message>
        <source>证件号码</source>
        <translation>ID No.</translation>
    </message>
    <message>
        <source>有效期限</source>
        <translation>Valid until</translation>
    </message>
    <message>
        <source>卡    号</source>
        <translation>Card No.</translation>
    </message>
    <message>
        <source>发    行</source>
        <translation>Issued</translation>
    </message>
    <message>
        <source>修    改</source>
        <translation>Modified</translation>
    </message>
    <message>
        <source>卡 状 态</source>
        <translation>Card Status</translation>
    </message>
    <message>
        <source>是否修改此%1？</source>
        <translation>Modify this %1?</translation>
    </message>
    <message>
        <source>您没有权限注销%1！</source>
        <translation>You have no permission to erase a %1!</translation>
    </message>
    <message>
        <source>是否注销此%1？</source>
        <translation>Erase this %1?</translation>
    </message>
</context>
<context>
    <name>Tf_booking</name>
    <message>
        <source>流水号</source>
        <translation>Booking No.</translation>
    </message>
    <message>
        <source>订房人</source>
        <translation>Booked By</translation>
    </message>
    <message>
        <source>联系电话</source>
        <translation>Telephone</translation>
    </message>
    <message>
        <source>移动电话</source>
        <translation>Mobile</translation>
    </message>
    <message>
        <source>到达日期</source>
        <translation>Arrival</translation>
    </message>
    <message>
        <source>离店日期</source>
        <translation>Departure</translation>
    </message>
    <message>
        <source>保留期限</source>
        <translation>Held Until</translation>
    </message>
    <message>
        <source>类别</source>
        <translation>Kind</translation>
    </message>
    <message>
        <source>早餐</source>
        <translation>Breakfast</translation>
    </message>
    <message>
        <source>房号</source>
        <translation>Room No.</translation>
    </message>
    <message>
        <source>备注</source>
        <translation>Remarks</translation>
    </message>
    <message>
        <source>客房预订</source>
        <translation>Room Bookings</translation>
    </message>
    <message>
        <source>查询</source>
        <translation>Query</translation>
    </message>
    <message>
        <source>订 房 人</source>
        <translation>Booked by</translation>
    </message>
    <message>
        <source>到店日期</source>
        <translation>Arrival</translation>
    </message>
    <message>
        <source>备    注</source>
        <translation>Remarks</translation>
    </message>
    <message>
        <source>类    别</source>
        <translation>Kind</translation>
    </message>
    <message>
        <source>早    餐</source>
        <translation>Breakfast</translation>
    </message>
    <message>
        <source>保留房号</source>
        <translation>Rooms</translation>
    </message>
    <message>
        <source>散客</source>
        <translation>Individual</translation>
    </message>
    <message>
        <source>团体</source>
        <translation>Group</translation>
    </message>
    <message>
        <source>无</source>
        <translation>None</translation>
    </message>
    <message>
        <source>选择客房</source>
        <translation>Choose Rooms</translation>
    </message>
</context>
<context>
    <name>Tf_cardinfo</name>
    <message>
        <source>发卡查询</source>
        <translation>Card Query</translation>
    </message>
    <message>
        <source>卡号</source>
        <translation>Card No.</translation>
    </message>
    <message>
        <source>卡类型</source>
        <translation>Card Type</translation>
    </message>
    <message>
        <source>卡状态</source>
        <translation>Card Status</translation>
    </message>
    <message>
        <source>房号/楼层</source>
        <translation>Rooms/Floors</translation>
    </message>
    <message>
        <source>功能/序号</source>
        <translation>Function/No.</translation>
    </message>
    <message>
        <source>开反锁</source>
        <translation>Opens Deadlock</translation>
    </message>
    <message>
        <source>常开</source>
        <translation>Always Open</translation>
    </message>
    <message>
        <source>早餐</source>
        <translation>Breakfast</translation>
    </message>
    <message>
        <source>起始时间</source>
        <translation>Start Time</translation>
    </message>
    <message>
        <source>截止时间</source>
        <translation>End Time</translation>
    </message>
    <message>
        <source>通道</source>
        <translation>Passages</translation>
    </message>
    <message>
        <source>电梯楼层</source>
        <translation>Lift Floors</translation>
    </message>
    <message>
        <source>停车场</source>
        <translation>Car Park</translation>
    </message>
    <message>
        <source>持卡人</source>
        <translation>Holder</translation>
    </message>
    <message>
        <source>证件号码</source>
        <translation>ID No.</translation>
    </message>
    <message>
        <source>发行人</source>
        <translation>Issued By</translation>
    </message>
    <message>
        <source>发行时间</source>
        <translation>Issued At</translation>
    </message>
    <message>
        <source>修改人</source>
        <translation>Modified By</translation>
    </message>
    <message>
        <source>修改时间</source>
        <translation>Modified At</translation>
    </message>
    <message>
        <source>注销人</source>
        <translation>Erased By</translation>
    </message>
    <message>
        <source>注销时间</source>
        <translation>Erased At</translation>
    </message>
    <message>
        <source>没有开门记录！</source>
        <translation>No opening records!</translation>
    </message>
    <message>
        <source>发卡报表</source>
        <translation>Card Report</translation>
    </message>
    <message>
        <source>使用人</source>
        <translation>Holder</translation>
    </message>
    <message>
        <source>反锁</source>
        <translation>Deadlock</translation>
    </message>
    <message>
        <source>起始时间/班次</source>
        <translation>Start Time/Shift</translation>
    </message>
    <message>
        <source>房号/区域</source>
        <translation>Rooms/Zone</translation>
    </message>
    <message>
        <source>发卡统计：</source>
        <translation>Cards: </translation>
    </message>
    <message>
        <source>记录</source>
        <translation>Records</translation>
    </message>
</context>
<context>
    <name>Tf_cardlost</name>
    <message>
        <source>卡挂失</source>
        <translation>Card Loss</translation>
    </message>
    <message>
        <source>卡号</source>
        <translation>Card No.</translation>
    </message>
    <message>
        <source>卡类型</source>
        <translation>Card Type</translation>
    </message>
    <message>
        <source>房号/楼层</source>
        <translation>Rooms/Floors</translation>
    </message>
    <message>
        <source>功能/序号</source>
        <translation>Function/No.</translation>
    </message>
    <message>
        <source>持卡人</source>
        <translation>Holder</translation>
    </message>
    <message>
        <source>开反锁</source>
        <translation>Opens Deadlock</translation>
    </message>
    <message>
        <source>常开</source>
        <translation>Always Open</translation>
    </message>
    <message>
        <source>早餐</source>
        <translation>Breakfast</translation>
    </message>
    <message>
        <source>起始时间</source>
        <translation>Start Time</translation>
    </message>
    <message>
        <source>截止时间</source>
        <translation>End Time</translation>
    </message>
    <message>
        <source>通道</source>
        <translation>Passages</translation>
    </message>
    <message>
        <source>电梯楼层</source>
        <translation>Lift Floors</translation>
    </message>
    <message>
        <source>停车场</source>
        <translation>Car Park</translation>
    </message>
    <message>
        <source>证件号码</source>
        <translation>ID No.</translation>
    </message>
    <message>
        <source>发行人</source>
        <translation>Issued By</translation>
    </message>
    <message>
        <source>发行时间</source>
        <translation>Issued At</translation>
    </message>
    <message>
        <source>修改人</source>
        <translation>Modified By</translation>
    </message>
    <message>
        <source>修改时间</source>
        <translation>Modified At</translation>
    </message>
    <message>
        <source>挂失</source>
        <translation>Lost</translation>
    </message>
    <message>
        <source>损毁</source>
        <translation>Damaged</translation>
    </message>
</context>
<context>
    <name>Tf_department</name>
    <message>
        <source>部门管理</source>
        <translation>Departments</translation>
    </message>
    <message>
        <source>代码</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>代    码：</source>
        <translation>Code:</translation>
    </message>
    <message>
        <source>名    称：</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>请输入代码！</source>
        <translation>Please enter the code!</translation>
    </message>
    <message>
        <source>请输入名称！</source>
        <translation>Please enter the name!</translation>
    </message>
    <message>
        <source>部门数量达到系统容量！</source>
        <translation>The number of departments has reached the system limit!</translation>
    </message>
</context>
<context>
    <name>Tf_door</name>
    <message>
        <source>通道管理</source>
        <translation>Passages</translation>
    </message>
    <message>
        <source>是</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>否</source>
        <translation>No</translation>
    </message>
    <message>
        <source>代码</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>楼层</source>
        <translation>Floor</translation>
    </message>
    <message>
        <source>默认授权</source>
        <translation>Default Access</translation>
    </message>
    <message>
        <source>禁止客人卡</source>
        <translation>No guest cards</translation>
    </message>
    <message>
        <source>自动常开</source>
        <translation>Automatic Always Open</translation>
    </message>
    <message>
        <source>开放时间</source>
        <translation>Opening hours</translation>
    </message>
    <message>
        <source>代    码</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>名    称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>楼  层</source>
        <translation>Floor</translation>
    </message>
    <message>
        <source>禁止客人卡使用</source>
        <translation>Guest cards not allowed</translation>
    </message>
    <message>
        <source>通道数量达到系统容量！</source>
        <translation>The system holds no more passages!</translation>
    </message>
    <message>
        <source>请输入代码！</source>
        <translation>Please enter the code!</translation>
    </message>
    <message>
        <source>请输入名称！</source>
        <translation>Please enter the name!</translation>
    </message>
    <message>
        <source>请选择楼层！</source>
        <translation>Please select a floor!</translation>
    </message>
    <message>
        <source>此数据已被使用！</source>
        <translation>This record is in use!</translation>
    </message>
</context>
<context>
    <name>Tf_doorinfo</name>
    <message>
        <source>通道查询</source>
        <translation>Passage Query</translation>
    </message>
    <message>
        <source>代码</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>门数</source>
        <translation>Doors</translation>
    </message>
    <message>
        <source>默认授权</source>
        <translation>Granted by Default</translation>
    </message>
    <message>
        <source>禁止客人卡使用</source>
        <translation>Closed to Guest Cards</translation>
    </message>
    <message>
        <source>消防信号</source>
        <translation>Fire Signal</translation>
    </message>
    <message>
        <source>门磁信号</source>
        <translation>Door Sensor</translation>
    </message>
    <message>
        <source>自动常开</source>
        <translation>Automatic Always Open</translation>
    </message>
    <message>
        <source>开放时间</source>
        <translation>Opening Hours</translation>
    </message>
    <message>
        <source>禁用时间</source>
        <translation>Disabled Hours</translation>
    </message>
    <message>
        <source>通道数据报表</source>
        <translation>Passage Report</translation>
    </message>
    <message>
        <source>禁止客人卡</source>
        <translation>Closed to Guests</translation>
    </message>
    <message>
        <source>开放时段</source>
        <translation>Opening Hours</translation>
    </message>
    <message>
        <source>禁用时段</source>
        <translation>Disabled Hours</translation>
    </message>
    <message>
        <source>记录统计：</source>
        <translation>Records: </translation>
    </message>
</context>
<context>
    <name>Tf_doorzone</name>
    <message>
        <source>代码</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>通道代码</source>
        <translation>Passage codes</translation>
    </message>
    <message>
        <source>添加通道</source>
        <translation>Add passages</translation>
    </message>
    <message>
        <source>删除选中的通道</source>
        <translation>Remove ticked passages</translation>
    </message>
    <message>
        <source>选择通道</source>
        <translation>Choose passages</translation>
    </message>
    <message>
        <source>通道区域</source>
        <translation>Passage Zones</translation>
    </message>
    <message>
        <source>通道</source>
        <translation>Passages</translation>
    </message>
    <message>
        <source>通道 %1 不存在！</source>
        <translation>Passage %1 does not exist!</translation>
    </message>
</context>
<context>
    <name>Tf_floor</name>
    <message>
        <source>楼层管理</source>
        <translation>Floors</translation>
    </message>
    <message>
        <source>代码</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>楼层序号</source>
        <translation>Floor No.</translation>
    </message>
    <message>
        <source>代    码：</source>
        <translation>Code:</translation>
    </message>
    <message>
        <source>名    称：</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>楼层序号：</source>
        <translation>Floor no.:</translation>
    </message>
    <message>
        <source>请输入名称！</source>
        <translation>Please enter the name!</translation>
    </message>
    <message>
        <source>楼层数量达到系统容量！</source>
        <translation>The number of floors has reached the system limit!</translation>
    </message>
    <message>
        <source>此数据已被使用！</source>
        <translation>This record is in use!</translation>
    </message>
</context>
<context>
    <name>Tf_groupcard</name>
    <message>
        <source>团体发卡</source>
        <translation>Group Cards</translation>
    </message>
    <message>
        <source>床位</source>
        <translation>Beds</translation>
    </message>
    <message>
        <source>团体名称</source>
        <translation>Group Name</translation>
    </message>
    <message>
        <source>入住时间</source>
        <translation>Check-in Time</translation>
    </message>
    <message>
        <source>离店时间</source>
        <translation>Check-out Time</translation>
    </message>
</context>
<context>
    <name>Tf_guestcard</name>
    <message>
        <source>宾客卡</source>
        <translation>Guest Card</translation>
    </message>
    <message>
        <source>类型</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>持卡人</source>
        <translation>Holder</translation>
    </message>
    <message>
        <source>证件号码</source>
        <translation>ID No.</translation>
    </message>
    <message>
        <source>天数</source>
        <translation>Days</translation>
    </message>
    <message>
        <source>离店时间</source>
        <translation>Check-out Time</translation>
    </message>
    <message>
        <source>首卡</source>
        <translation>First Card</translation>
    </message>
    <message>
        <source>新卡</source>
        <translation>New Card</translation>
    </message>
    <message>
        <source>复制原卡</source>
        <translation>Copy of Original Card</translation>
    </message>
    <message>
        <source>一卡多房</source>
        <translation>One Card, Several Rooms</translation>
    </message>
    <message>
        <source>子女房不发卡</source>
        <translation>No Card for Children's Room</translation>
    </message>
    <message>
        <source>卡    号</source>
        <translation>Card No.</translation>
    </message>
    <message>
        <source>发    行</source>
        <translation>Issued</translation>
    </message>
    <message>
        <source>修    改</source>
        <translation>Modified</translation>
    </message>
    <message>
        <source>卡 状 态</source>
        <translation>Card Status</translation>
    </message>
    <message>
        <source>是否修改此%1？</source>
        <translation>Modify this %1?</translation>
    </message>
    <message>
        <source>您没有权限注销%1！</source>
        <translation>You have no permission to erase a %1!</translation>
    </message>
    <message>
        <source>是否注销此%1？</source>
        <translation>Erase this %1?</translation>
    </message>
    <message>
        <source>改卡只能写一张卡：多间客房请勾选“一卡多房”！</source>
        <translation>A change writes one card: for several rooms tick “One Card, Several Rooms”!</translation>
    </message>
</context>
<context>
    <name>Tf_interfaceroom</name>
    <message>
        <source>接口房号</source>
        <translation>Interface Room Numbers</translation>
    </message>
    <message>
        <source>门锁软件房号</source>
        <translation>Lock system room no.</translation>
    </message>
    <message>
        <source>酒店软件房号</source>
        <translation>Hotel system room no.</translation>
    </message>
    <message>
        <source>酒店软件房号用门锁软件房号后</source>
        <translation>Hotel system room no. = the last</translation>
    </message>
    <message>
        <source>位表示</source>
        <translation>characters of the lock system room no.</translation>
    </message>
    <message>
        <source>应用</source>
        <translation>Apply</translation>
    </message>
</context>
<context>
    <name>Tf_issues</name>
    <message>
        <source>发卡数量</source>
        <translation>Cards to Issue</translation>
    </message>
    <message>
        <source>选择发卡数量</source>
        <translation>Choose the number of cards per room</translation>
    </message>
    <message>
        <source>按床位</source>
        <translation>Per Bed</translation>
    </message>
    <message>
        <source>确定(&amp;O)</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>取消(&amp;C)</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>您没有权限发行%1！</source>
        <translation>You have no right to issue %1!</translation>
    </message>
    <message>
        <source>您没有权限使用团体发卡！</source>
        <translation>You have no right to issue group cards!</translation>
    </message>
</context>
<context>
    <name>Tf_keyrecord</name>
    <message>
        <source>读卡次序</source>
        <translation>Read no.</translation>
    </message>
    <message>
        <source>序号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>类型</source>
        <translation>Kind</translation>
    </message>
    <message>
        <source>房号/通道</source>
        <translation>Room/passage</translation>
    </message>
    <message>
        <source>时间</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>记录状态</source>
        <translation>State</translation>
    </message>
    <message>
        <source>原始数据</source>
        <translation>Raw data</translation>
    </message>
    <message>
        <source>全部</source>
        <translation>All</translation>
    </message>
    <message>
        <source>卡上记录</source>
        <translation>Card Records</translation>
    </message>
    <message>
        <source>卡    型</source>
        <translation>Card type</translation>
    </message>
    <message>
        <source>卡    号</source>
        <translation>Card no.</translation>
    </message>
    <message>
        <source>卡 状 态</source>
        <translation>Card status</translation>
    </message>
    <message>
        <source>持 卡 人</source>
        <translation>Holder</translation>
    </message>
    <message>
        <source>房号/区域</source>
        <translation>Rooms/zone</translation>
    </message>
    <message>
        <source>卡次</source>
        <translation>Read</translation>
    </message>
    <message>
        <source>开门时间从</source>
        <translation>Opened from</translation>
    </message>
    <message>
        <source>开门记录报表</source>
        <translation>Opening Records</translation>
    </message>
    <message>
        <source>开门顺序</source>
        <translation>Order</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>State</translation>
    </message>
    <message>
        <source>开门时间</source>
        <translation>Opened at</translation>
    </message>
    <message>
        <source>记录统计：</source>
        <translation>Records: </translation>
    </message>
    <message>
        <source>开门记录报表（%1）</source>
        <translation>Opening Records (%1)</translation>
    </message>
    <message>
        <source>查询数据失败！</source>
        <translation>Reading data failed!</translation>
    </message>
    <message>
        <source>查询</source>
        <translation>Query</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>到</source>
        <translation>to</translation>
    </message>
</context>
<context>
    <name>Tf_lift</name>
    <message>
        <source>电梯管理</source>
        <translation>Lifts</translation>
    </message>
    <message>
        <source>代码</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>电梯类型</source>
        <translation>Lift type</translation>
    </message>
    <message>
        <source>消防信号</source>
        <translation>Fire signal</translation>
    </message>
    <message>
        <source>自动常开</source>
        <translation>Automatic Always Open</translation>
    </message>
    <message>
        <source>开放时间</source>
        <translation>Opening hours</translation>
    </message>
    <message>
        <source>备用继电器</source>
        <translation>Spare relays</translation>
    </message>
    <message>
        <source>起始端口</source>
        <translation>First port</translation>
    </message>
    <message>
        <source>代    码</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>名    称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>控制器起始端口</source>
        <translation>First controller port</translation>
    </message>
    <message>
        <source>备用继电器1替换继电器：</source>
        <translation>Spare relay 1 replaces relay:</translation>
    </message>
    <message>
        <source>备用继电器2替换继电器：</source>
        <translation>Spare relay 2 replaces relay:</translation>
    </message>
    <message>
        <source>电梯数量达到系统容量！</source>
        <translation>The system holds no more lifts!</translation>
    </message>
    <message>
        <source>请输入代码！</source>
        <translation>Please enter the code!</translation>
    </message>
    <message>
        <source>请输入名称！</source>
        <translation>Please enter the name!</translation>
    </message>
</context>
<context>
    <name>Tf_liftpara</name>
    <message>
        <source>电梯控制器</source>
        <translation>Lift Controllers</translation>
    </message>
    <message>
        <source>电梯控制器端口数</source>
        <translation>Controller ports</translation>
    </message>
    <message>
        <source>控制楼层数</source>
        <translation>Controlled floors</translation>
    </message>
    <message>
        <source>端口</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>控制楼层序号</source>
        <translation>First floor no.</translation>
    </message>
    <message>
        <source>应用</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>序号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>控制板</source>
        <translation>Board</translation>
    </message>
    <message>
        <source>楼层序号</source>
        <translation>Floor No.</translation>
    </message>
    <message>
        <source>禁止客人卡</source>
        <translation>No guest cards</translation>
    </message>
    <message>
        <source>默认授权</source>
        <translation>Default Access</translation>
    </message>
    <message>
        <source>受控楼层数量不能多于电梯控制器端口数量！</source>
        <translation>There cannot be more controlled floors than controller ports!</translation>
    </message>
    <message>
        <source>起始控制端口不能大于端口数量！</source>
        <translation>The first port cannot exceed the number of ports!</translation>
    </message>
    <message>
        <source>无</source>
        <translation>None</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>编辑</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>浏览</source>
        <translation>Browse</translation>
    </message>
    <message>
        <source>是否保存所做的更改?</source>
        <translation>Save the changes?</translation>
    </message>
</context>
<context>
    <name>Tf_liftzone</name>
    <message>
        <source>代码</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>楼层</source>
        <translation>Floor</translation>
    </message>
    <message>
        <source>楼层名称</source>
        <translation>Floor names</translation>
    </message>
    <message>
        <source>楼层序号</source>
        <translation>Floor No.</translation>
    </message>
    <message>
        <source>添加楼层</source>
        <translation>Add floors</translation>
    </message>
    <message>
        <source>删除选中的楼层</source>
        <translation>Remove ticked floors</translation>
    </message>
    <message>
        <source>选择楼层</source>
        <translation>Select Floors</translation>
    </message>
    <message>
        <source>电梯区域</source>
        <translation>Lift Zones</translation>
    </message>
    <message>
        <source>请选择楼层！</source>
        <translation>Please select a floor!</translation>
    </message>
</context>
<context>
    <name>Tf_lockinfo</name>
    <message>
        <source>类型</source>
        <translation>Kind</translation>
    </message>
    <message>
        <source>楼层</source>
        <translation>Floor</translation>
    </message>
    <message>
        <source>客房类型</source>
        <translation>Room type</translation>
    </message>
    <message>
        <source>所属部门</source>
        <translation>Department</translation>
    </message>
    <message>
        <source>门锁查询</source>
        <translation>Lock Query</translation>
    </message>
    <message>
        <source>房号</source>
        <translation>Room No.</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>部门</source>
        <translation>Department</translation>
    </message>
    <message>
        <source>自动常开</source>
        <translation>Automatic Always Open</translation>
    </message>
    <message>
        <source>开放时间</source>
        <translation>Opening Hours</translation>
    </message>
    <message>
        <source>禁用时间</source>
        <translation>Disabled Hours</translation>
    </message>
    <message>
        <source>门锁数据报表</source>
        <translation>Lock Report</translation>
    </message>
    <message>
        <source>门锁编号</source>
        <translation>Lock No.</translation>
    </message>
    <message>
        <source>门锁名称</source>
        <translation>Lock Name</translation>
    </message>
    <message>
        <source>开放时段</source>
        <translation>Opening Hours</translation>
    </message>
    <message>
        <source>禁用时段</source>
        <translation>Disabled Hours</translation>
    </message>
    <message>
        <source>记录统计：</source>
        <translation>Records: </translation>
    </message>
</context>
<context>
    <name>Tf_loginlog</name>
    <message>
        <source>登录日志</source>
        <translation>Login Log</translation>
    </message>
    <message>
        <source>用户名</source>
        <translation>User name</translation>
    </message>
    <message>
        <source>登录时间从</source>
        <translation>Login time from</translation>
    </message>
    <message>
        <source>流水号</source>
        <translation>Serial No.</translation>
    </message>
    <message>
        <source>全名</source>
        <translation>Full name</translation>
    </message>
    <message>
        <source>工作站</source>
        <translation>Workstation</translation>
    </message>
    <message>
        <source>操作系统用户</source>
        <translation>System user</translation>
    </message>
    <message>
        <source>登录时间</source>
        <translation>Login time</translation>
    </message>
    <message>
        <source>退出时间</source>
        <translation>Logout time</translation>
    </message>
    <message>
        <source>操作员登录日志</source>
        <translation>Operator Login Log</translation>
    </message>
    <message>
        <source>记录统计：</source>
        <translation>Records: </translation>
    </message>
</context>
<context>
    <name>Tf_managecard</name>
    <message>
        <source>楼层</source>
        <translation>Floors</translation>
    </message>
    <message>
        <source>清洁楼层</source>
        <translation>Cleaning Floors</translation>
    </message>
    <message>
        <source>维修时间</source>
        <translation>Maintenance Hours</translation>
    </message>
    <message>
        <source>办公室</source>
        <translation>Offices</translation>
    </message>
    <message>
        <source>部门</source>
        <translation>Department</translation>
    </message>
    <message>
        <source>职员卡</source>
        <translation>Staff Cards</translation>
    </message>
    <message>
        <source>卡号</source>
        <translation>Card No.</translation>
    </message>
    <message>
        <source>持卡人</source>
        <translation>Holder</translation>
    </message>
    <message>
        <source>证件号码</source>
        <translation>ID No.</translation>
    </message>
    <message>
        <source>发行人</source>
        <translation>Issued by</translation>
    </message>
    <message>
        <source>修改人</source>
        <translation>Modified by</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>发卡数量</source>
        <translation>Cards to Issue</translation>
    </message>
    <message>
        <source>停车场</source>
        <translation>Car Park</translation>
    </message>
    <message>
        <source>有效期限</source>
        <translation>Valid until</translation>
    </message>
    <message>
        <source>时间段</source>
        <translation>Daily Hours</translation>
    </message>
    <message>
        <source>通道</source>
        <translation>Passages</translation>
    </message>
    <message>
        <source>电梯</source>
        <translation>Lift</translation>
    </message>
    <message>
        <source>代码</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>全部选取</source>
        <translation>Select All</translation>
    </message>
    <message>
        <source>反向选取</source>
        <translation>Invert Selection</translation>
    </message>
    <message>
        <source>全部取消</source>
        <translation>Clear All</translation>
    </message>
    <message>
        <source>默认授权</source>
        <translation>Default Access</translation>
    </message>
    <message>
        <source>发卡</source>
        <translation>Issue</translation>
    </message>
    <message>
        <source>读卡</source>
        <translation>Read Card</translation>
    </message>
    <message>
        <source>改卡</source>
        <translation>Modify Card</translation>
    </message>
    <message>
        <source>退卡</source>
        <translation>Cancel Card</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>连续发卡</source>
        <translation>Continuous</translation>
    </message>
    <message>
        <source>是否修改此%1？</source>
        <translation>Modify this %1?</translation>
    </message>
    <message>
        <source>您没有权限注销%1！</source>
        <translation>You have no permission to erase a %1!</translation>
    </message>
    <message>
        <source>是否注销此%1？</source>
        <translation>Erase this %1?</translation>
    </message>
    <message>
        <source>您没有权限修改%1！</source>
        <translation>You have no permission to modify a %1!</translation>
    </message>
    <message>
        <source>其他卡类在左侧列表中选择。</source>
        <translation>Other card kinds are chosen in the list on the left.</translation>
    </message>
    <message>
        <source>没有楼层：楼层在“数据设置 → 楼层管理”中登记。</source>
        <translation>No floors yet: floors are registered under “Property → Floors”.</translation>
    </message>
    <message>
        <source>没有办公室：办公室在“数据设置 → 办公室管理”中登记。</source>
        <translation>No offices yet: offices are registered under “Property → Offices”.</translation>
    </message>
    <message>
        <source>没有部门：部门在“数据设置 → 部门管理”中登记。</source>
        <translation>No departments yet: departments are registered under “Property → Departments”.</translation>
    </message>
</context>
<context>
    <name>Tf_pda</name>
    <message>
        <source>PDA设置</source>
        <translation>Handheld Programmer</translation>
    </message>
    <message>
        <source>初始化PDA</source>
        <translation>Initialise</translation>
    </message>
    <message>
        <source>下载数据</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>设置时钟</source>
        <translation>Set Clock</translation>
    </message>
    <message>
        <source>读记录信息</source>
        <translation>List Logs</translation>
    </message>
    <message>
        <source>读记录</source>
        <translation>Read Logs</translation>
    </message>
    <message>
        <source>清空记录</source>
        <translation>Clear Logs</translation>
    </message>
    <message>
        <source>PDA挂失</source>
        <translation>Report Lost</translation>
    </message>
    <message>
        <source>PDA版本</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>清空PDA</source>
        <translation>Clear Programmer</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>开门记录</source>
        <translation>Opening records</translation>
    </message>
    <message>
        <source>门锁数</source>
        <translation>Locks</translation>
    </message>
    <message>
        <source>记录数</source>
        <translation>Records</translation>
    </message>
    <message>
        <source>序号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>房号/通道</source>
        <translation>Room/passage</translation>
    </message>
    <message>
        <source>版本</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>电池电压</source>
        <translation>Battery voltage</translation>
    </message>
    <message>
        <source>剩余电量</source>
        <translation>Battery charge</translation>
    </message>
    <message>
        <source>已读</source>
        <translation>Read</translation>
    </message>
    <message>
        <source>选择</source>
        <translation>Choose</translation>
    </message>
    <message>
        <source>是</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>否</source>
        <translation>No</translation>
    </message>
    <message>
        <source>是否挂失PDA?</source>
        <translation>Report the handheld programmer lost?</translation>
    </message>
    <message>
        <source>打开PDA失败！</source>
        <translation>Could not open the link to the handheld programmer!</translation>
    </message>
    <message>
        <source>%1“%2”含有非ASCII字符，不能下载到PDA！</source>
        <translation>%1 “%2” contains characters other than ASCII and cannot be downloaded to the handheld programmer!</translation>
    </message>
    <message>
        <source>%1“%2”超过%3个字符，不能下载到PDA！</source>
        <translation>%1 “%2” is longer than %3 characters and cannot be downloaded to the handheld programmer!</translation>
    </message>
    <message>
        <source>房号</source>
        <translation>Room number</translation>
    </message>
    <message>
        <source>楼层编号</source>
        <translation>Floor code</translation>
    </message>
    <message>
        <source>通道编号</source>
        <translation>Passage code</translation>
    </message>
    <message>
        <source>电梯编号</source>
        <translation>Lift code</translation>
    </message>
    <message>
        <source>正在下载功能参数...</source>
        <translation>Downloading the function parameters...</translation>
    </message>
    <message>
        <source>正在下载门锁 %1 ...</source>
        <translation>Downloading lock %1 ...</translation>
    </message>
    <message>
        <source>正在设置通道 %1 ...</source>
        <translation>Setting passage %1 ...</translation>
    </message>
    <message>
        <source>正在设置电梯 %1 ...</source>
        <translation>Setting lift %1 ...</translation>
    </message>
    <message>
        <source>下载PDA数据成功！</source>
        <translation>The data was downloaded to the handheld programmer!</translation>
    </message>
    <message>
        <source>下载PDA数据失败！</source>
        <translation>Downloading the data to the handheld programmer failed!</translation>
    </message>
    <message>
        <source>正在初始化PDA %1 ...</source>
        <translation>Initialising the handheld programmer %1 ...</translation>
    </message>
    <message>
        <source>初始化PDA成功！</source>
        <translation>The handheld programmer was initialised!</translation>
    </message>
    <message>
        <source>初始化PDA失败！</source>
        <translation>Initialising the handheld programmer failed!</translation>
    </message>
    <message>
        <source>设置PDA时钟成功！</source>
        <translation>The handheld programmer's clock was set!</translation>
    </message>
    <message>
        <source>设置PDA时钟失败！</source>
        <translation>Setting the handheld programmer's clock failed!</translation>
    </message>
    <message>
        <source>清除PDA记录成功！</source>
        <translation>The handheld programmer's logs were cleared!</translation>
    </message>
    <message>
        <source>清除PDA记录失败！</source>
        <translation>Clearing the handheld programmer's logs failed!</translation>
    </message>
    <message>
        <source>清空PDA数据成功！</source>
        <translation>The handheld programmer was cleared!</translation>
    </message>
    <message>
        <source>清空PDA数据失败！</source>
        <translation>Clearing the handheld programmer failed!</translation>
    </message>
    <message>
        <source>串口通信错误！</source>
        <translation>Serial port communication error!</translation>
    </message>
    <message>
        <source>正在读开门记录信息 %1 ...</source>
        <translation>Reading the log information %1 ...</translation>
    </message>
    <message>
        <source>读开门记录信息失败！</source>
        <translation>Reading the log information failed!</translation>
    </message>
    <message>
        <source>请选择门锁！</source>
        <translation>Please choose the locks!</translation>
    </message>
    <message>
        <source>正在读取记录[%1]...</source>
        <translation>Reading the records [%1]...</translation>
    </message>
    <message>
        <source>读取PDA记录失败！</source>
        <translation>Reading the records from the handheld programmer failed!</translation>
    </message>
</context>
<context>
    <name>Tf_qbooking</name>
    <message>
        <source>正常</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>已到达</source>
        <translation>Arrived</translation>
    </message>
    <message>
        <source>过期</source>
        <translation>Expired</translation>
    </message>
    <message>
        <source>预订查询</source>
        <translation>Booking Query</translation>
    </message>
    <message>
        <source>时间从</source>
        <translation>Arrival from</translation>
    </message>
    <message>
        <source>订房人</source>
        <translation>Booked By</translation>
    </message>
    <message>
        <source>流水号</source>
        <translation>Serial No.</translation>
    </message>
    <message>
        <source>联系电话</source>
        <translation>Telephone</translation>
    </message>
    <message>
        <source>移动电话</source>
        <translation>Mobile</translation>
    </message>
    <message>
        <source>到达日期</source>
        <translation>Arrival</translation>
    </message>
    <message>
        <source>离店日期</source>
        <translation>Departure</translation>
    </message>
    <message>
        <source>保留期限</source>
        <translation>Held Until</translation>
    </message>
    <message>
        <source>类别</source>
        <translation>Kind</translation>
    </message>
    <message>
        <source>早餐</source>
        <translation>Breakfast</translation>
    </message>
    <message>
        <source>房号</source>
        <translation>Room No.</translation>
    </message>
    <message>
        <source>备注</source>
        <translation>Remarks</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>State</translation>
    </message>
    <message>
        <source>客户预订报表</source>
        <translation>Customer Bookings Report</translation>
    </message>
    <message>
        <source>记录统计：</source>
        <translation>Records: </translation>
    </message>
</context>
<context>
    <name>Tf_reception</name>
    <message>
        <source>预订接待</source>
        <translation>Booking Arrivals</translation>
    </message>
    <message>
        <source>查询</source>
        <translation>Query</translation>
    </message>
    <message>
        <source>发卡</source>
        <translation>Issue Cards</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>到达日期</source>
        <translation>Arrival</translation>
    </message>
    <message>
        <source>订房人</source>
        <translation>Booked By</translation>
    </message>
    <message>
        <source>含过期预订</source>
        <translation>Include expired bookings</translation>
    </message>
    <message>
        <source>预订 %1 已不存在！</source>
        <translation>Booking %1 no longer exists!</translation>
    </message>
</context>
<context>
    <name>Tf_record</name>
    <message>
        <source>读取方式</source>
        <translation>Read by</translation>
    </message>
    <message>
        <source>开门记录</source>
        <translation>Opening Records</translation>
    </message>
    <message>
        <source>类    型</source>
        <translation>Kind</translation>
    </message>
    <message>
        <source>硬件版本</source>
        <translation>Hardware version</translation>
    </message>
    <message>
        <source>房号/通道</source>
        <translation>Room/Passage</translation>
    </message>
    <message>
        <source>电池电压</source>
        <translation>Battery voltage</translation>
    </message>
    <message>
        <source>时    钟</source>
        <translation>Clock</translation>
    </message>
    <message>
        <source>剩余电量</source>
        <translation>Battery charge</translation>
    </message>
    <message>
        <source>楼    层</source>
        <translation>Floor</translation>
    </message>
    <message>
        <source>部    门</source>
        <translation>Department</translation>
    </message>
    <message>
        <source>原始信息</source>
        <translation>Raw information</translation>
    </message>
    <message>
        <source>开门时间从</source>
        <translation>Opened from</translation>
    </message>
    <message>
        <source>序号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>时间</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>记录状态</source>
        <translation>State</translation>
    </message>
    <message>
        <source>卡类型</source>
        <translation>Card Type</translation>
    </message>
    <message>
        <source>卡号</source>
        <translation>Card No.</translation>
    </message>
    <message>
        <source>姓名</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>证件号码</source>
        <translation>ID No.</translation>
    </message>
    <message>
        <source>发行人</source>
        <translation>Issued By</translation>
    </message>
    <message>
        <source>发行时间</source>
        <translation>Issued At</translation>
    </message>
    <message>
        <source>修改人</source>
        <translation>Modified By</translation>
    </message>
    <message>
        <source>修改时间</source>
        <translation>Modified At</translation>
    </message>
    <message>
        <source>开门记录报表</source>
        <translation>Opening Record Report</translation>
    </message>
    <message>
        <source>房号/通道：%1</source>
        <translation>Room/Passage: %1</translation>
    </message>
    <message>
        <source>开门顺序</source>
        <translation>Order</translation>
    </message>
    <message>
        <source>开门时间</source>
        <translation>Opened At</translation>
    </message>
    <message>
        <source>持卡人</source>
        <translation>Holder</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>State</translation>
    </message>
    <message>
        <source>记录统计：</source>
        <translation>Records: </translation>
    </message>
    <message>
        <source>开门记录报表（%1）</source>
        <translation>Opening Record Report (%1)</translation>
    </message>
    <message>
        <source>卡次</source>
        <translation>Read</translation>
    </message>
    <message>
        <source>记录验证</source>
        <translation>Records verified</translation>
    </message>
</context>
<context>
    <name>Tf_recordquery</name>
    <message>
        <source>记录验证</source>
        <translation>Records verified</translation>
    </message>
    <message>
        <source>记录查询</source>
        <translation>Record Query</translation>
    </message>
    <message>
        <source>开门时间从</source>
        <translation>Opened from</translation>
    </message>
    <message>
        <source>房  号</source>
        <translation>Rooms</translation>
    </message>
    <message>
        <source>类型</source>
        <translation>Kind</translation>
    </message>
    <message>
        <source>房号</source>
        <translation>Room No.</translation>
    </message>
    <message>
        <source>时间</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>记录状态</source>
        <translation>State</translation>
    </message>
    <message>
        <source>卡类型</source>
        <translation>Card Type</translation>
    </message>
    <message>
        <source>卡号</source>
        <translation>Card No.</translation>
    </message>
    <message>
        <source>姓名</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>证件号码</source>
        <translation>ID No.</translation>
    </message>
    <message>
        <source>发行人</source>
        <translation>Issued By</translation>
    </message>
    <message>
        <source>发行时间</source>
        <translation>Issued At</translation>
    </message>
    <message>
        <source>修改人</source>
        <translation>Modified By</translation>
    </message>
    <message>
        <source>修改时间</source>
        <translation>Modified At</translation>
    </message>
    <message>
        <source>开门记录查询报表</source>
        <translation>Opening Record Query Report</translation>
    </message>
    <message>
        <source>开门时间</source>
        <translation>Opened At</translation>
    </message>
    <message>
        <source>持卡人</source>
        <translation>Holder</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>State</translation>
    </message>
    <message>
        <source>记录统计：</source>
        <translation>Records: </translation>
    </message>
    <message>
        <source>读取时间从</source>
        <translation>Read from</translation>
    </message>
    <message>
        <source>到</source>
        <translation>to</translation>
    </message>
    <message>
        <source>卡次从</source>
        <translation>Reads from</translation>
    </message>
</context>
<context>
    <name>Tf_room</name>
    <message>
        <source>客房管理</source>
        <translation>Rooms</translation>
    </message>
    <message>
        <source>房号</source>
        <translation>Room No.</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>楼层</source>
        <translation>Floor</translation>
    </message>
    <message>
        <source>客房类型</source>
        <translation>Room Type</translation>
    </message>
    <message>
        <source>自动常开</source>
        <translation>Automatic Always Open</translation>
    </message>
    <message>
        <source>开放时间</source>
        <translation>Opening Hours</translation>
    </message>
    <message>
        <source>禁用时间</source>
        <translation>Disabled Hours</translation>
    </message>
    <message>
        <source>房    号</source>
        <translation>Room No.</translation>
    </message>
    <message>
        <source>客房名称</source>
        <translation>Room Name</translation>
    </message>
    <message>
        <source>楼    层</source>
        <translation>Floor</translation>
    </message>
    <message>
        <source>请输入代码！</source>
        <translation>Please enter the code!</translation>
    </message>
    <message>
        <source>请输入名称！</source>
        <translation>Please enter the name!</translation>
    </message>
    <message>
        <source>请选择楼层！</source>
        <translation>Please select a floor!</translation>
    </message>
    <message>
        <source>请选择房间类型！</source>
        <translation>Please select a room type!</translation>
    </message>
    <message>
        <source>门锁数量达到系统容量！</source>
        <translation>The number of locks has reached the system limit!</translation>
    </message>
    <message>
        <source>此数据已被使用！</source>
        <translation>This record is in use!</translation>
    </message>
    <message>
        <source>楼层数据不存在！</source>
        <translation>The floor does not exist!</translation>
    </message>
    <message>
        <source>客房类型数据不存在！</source>
        <translation>The room type does not exist!</translation>
    </message>
    <message>
        <source>办公室管理</source>
        <translation>Offices</translation>
    </message>
    <message>
        <source>会议室管理</source>
        <translation>Meeting rooms</translation>
    </message>
    <message>
        <source>部门</source>
        <translation>Department</translation>
    </message>
    <message>
        <source>名    称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>部    门</source>
        <translation>Department</translation>
    </message>
    <message>
        <source>部门数据不存在！</source>
        <translation>No departments exist!</translation>
    </message>
    <message>
        <source>更改楼层需重新设置门锁。<byte value="xd" />
            <byte value="xd" />是否更改%1的楼层？</source>
        <translation>Changing the floor means the lock must be set again.<byte value="xd" />
            <byte value="xd" />Change the floor of %1?</translation>
    </message>
    <message>
        <source>更改%1的楼层成功！<byte value="xd" />
            <byte value="xd" />请重新设置门锁。</source>
        <translation>The floor of %1 has been changed!<byte value="xd" />
            <byte value="xd" />Please set the lock again.</translation>
    </message>
    <message>
        <source>设为新锁后需重新设置门锁。<byte value="xd" />
            <byte value="xd" />是否把%1设置为新锁？</source>
        <translation>The lock must be set up again after it becomes a new lock.<byte value="xd" />
            <byte value="xd" />Make %1 a new lock?</translation>
    </message>
    <message>
        <source>%1设置为新锁成功！<byte value="xd" />
            <byte value="xd" />请重新设置门锁。</source>
        <translation>%1 is now a new lock!<byte value="xd" />
            <byte value="xd" />Please set up the lock again.</translation>
    </message>
</context>
<context>
    <name>Tf_roomtype</name>
    <message>
        <source>客房类型</source>
        <translation>Room Types</translation>
    </message>
    <message>
        <source>代码</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>床位</source>
        <translation>Beds</translation>
    </message>
    <message>
        <source>单价</source>
        <translation>Price</translation>
    </message>
    <message>
        <source>代    码：</source>
        <translation>Code:</translation>
    </message>
    <message>
        <source>名    称：</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>床    位：</source>
        <translation>Beds:</translation>
    </message>
    <message>
        <source>单    价：</source>
        <translation>Price:</translation>
    </message>
    <message>
        <source>请输入代码！</source>
        <translation>Please enter the code!</translation>
    </message>
    <message>
        <source>请输入名称！</source>
        <translation>Please enter the name!</translation>
    </message>
    <message>
        <source>客房类型数量达到系统容量！</source>
        <translation>The number of room types has reached the system limit!</translation>
    </message>
</context>
<context>
    <name>Tf_seldoor</name>
    <message>
        <source>选择通道</source>
        <translation>Choose passages</translation>
    </message>
    <message>
        <source>所有通道</source>
        <translation>All passages</translation>
    </message>
    <message>
        <source>选择的通道</source>
        <translation>Chosen passages</translation>
    </message>
</context>
<context>
    <name>Tf_selfloor</name>
    <message>
        <source>选择楼层</source>
        <translation>Select Floors</translation>
    </message>
    <message>
        <source>所有楼层</source>
        <translation>All Floors</translation>
    </message>
    <message>
        <source>选择的楼层</source>
        <translation>Selected Floors</translation>
    </message>
</context>
<context>
    <name>Tf_selroom</name>
    <message>
        <source>选择客房</source>
        <translation>Select Rooms</translation>
    </message>
    <message>
        <source>所有客房</source>
        <translation>All Rooms</translation>
    </message>
    <message>
        <source>选择的客房</source>
        <translation>Selected Rooms</translation>
    </message>
    <message>
        <source>选项</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>楼    层</source>
        <translation>Floor</translation>
    </message>
    <message>
        <source>客房类型</source>
        <translation>Room type</translation>
    </message>
</context>
<context>
    <name>Tf_shift</name>
    <message>
        <source>星期日</source>
        <translation>Sunday</translation>
    </message>
    <message>
        <source>星期一</source>
        <translation>Monday</translation>
    </message>
    <message>
        <source>星期二</source>
        <translation>Tuesday</translation>
    </message>
    <message>
        <source>星期三</source>
        <translation>Wednesday</translation>
    </message>
    <message>
        <source>星期四</source>
        <translation>Thursday</translation>
    </message>
    <message>
        <source>星期五</source>
        <translation>Friday</translation>
    </message>
    <message>
        <source>星期六</source>
        <translation>Saturday</translation>
    </message>
    <message>
        <source>班次管理</source>
        <translation>Shifts</translation>
    </message>
    <message>
        <source>代码</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>代  码：</source>
        <translation>Code:</translation>
    </message>
    <message>
        <source>名    称：</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>班次数量达到系统容量！</source>
        <translation>The system holds no more shifts!</translation>
    </message>
    <message>
        <source>请输入代码！</source>
        <translation>Please enter the code!</translation>
    </message>
    <message>
        <source>请输入名称！</source>
        <translation>Please enter the name!</translation>
    </message>
</context>
<context>
    <name>Tf_syscard</name>
    <message>
        <source>设置卡</source>
        <translation>Setting Cards</translation>
    </message>
    <message>
        <source>卡号</source>
        <translation>Card No.</translation>
    </message>
    <message>
        <source>持卡人</source>
        <translation>Holder</translation>
    </message>
    <message>
        <source>证件号码</source>
        <translation>ID No.</translation>
    </message>
    <message>
        <source>发行人</source>
        <translation>Issued by</translation>
    </message>
    <message>
        <source>修改人</source>
        <translation>Modified by</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>发卡数量</source>
        <translation>Cards to Issue</translation>
    </message>
    <message>
        <source>系统卡带清除功能</source>
        <translation>System card clears the lock</translation>
    </message>
    <message>
        <source>(清除锁内所有参数及开门记录)</source>
        <translation>(clears all parameters and opening records in the lock)</translation>
    </message>
    <message>
        <source>遥控器序号</source>
        <translation>Remote control no.</translation>
    </message>
    <message>
        <source>遥控卡功能:</source>
        <translation>Remote-control card function:</translation>
    </message>
    <message>
        <source>设置时钟</source>
        <translation>Set clock</translation>
    </message>
    <message>
        <source>门锁</source>
        <translation>Locks</translation>
    </message>
    <message>
        <source>通道</source>
        <translation>Passages</translation>
    </message>
    <message>
        <source>电梯</source>
        <translation>Lift</translation>
    </message>
    <message>
        <source>停车场</source>
        <translation>Car Park</translation>
    </message>
    <message>
        <source>楼   层</source>
        <translation>Floor</translation>
    </message>
    <message>
        <source>房号</source>
        <translation>Room No.</translation>
    </message>
    <message>
        <source>门锁名称</source>
        <translation>Lock Name</translation>
    </message>
    <message>
        <source>楼层</source>
        <translation>Floor</translation>
    </message>
    <message>
        <source>代码</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>门号</source>
        <translation>Door</translation>
    </message>
    <message>
        <source>类型</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>信号时长</source>
        <translation>Signal length</translation>
    </message>
    <message>
        <source>*0.5(S)</source>
        <translation>x 0.5 s</translation>
    </message>
    <message>
        <source>类    型</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>设置时间</source>
        <translation>Set time</translation>
    </message>
    <message>
        <source>按系统时间设置</source>
        <translation>Use the system time</translation>
    </message>
    <message>
        <source>注：会议卡可使门锁处于常开状态，先刷对应的楼层卡听到滴声响，再刷会议卡听到滴一声后，门锁处于常开状态；如需解除常开，请再刷一下会议卡。</source>
        <translation>Note: a meeting card keeps a lock normally open. Swipe the floor card of the floor and wait for the beep, then swipe the meeting card: after one beep the lock stays open. Swipe the meeting card again to end it.</translation>
    </message>
    <message>
        <source>全部选取</source>
        <translation>Select All</translation>
    </message>
    <message>
        <source>反向选取</source>
        <translation>Invert Selection</translation>
    </message>
    <message>
        <source>全部取消</source>
        <translation>Clear All</translation>
    </message>
    <message>
        <source>默认授权</source>
        <translation>Default Access</translation>
    </message>
    <message>
        <source>梯控时间</source>
        <translation>Lift time</translation>
    </message>
    <message>
        <source>开始时间</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>结束时间</source>
        <translation>End</translation>
    </message>
    <message>
        <source>不限时间</source>
        <translation>Any time</translation>
    </message>
    <message>
        <source>有效时间</source>
        <translation>Valid period</translation>
    </message>
    <message>
        <source>有效时间段</source>
        <translation>Daily hours</translation>
    </message>
    <message>
        <source>连续发卡</source>
        <translation>Continuous</translation>
    </message>
    <message>
        <source>所有开门卡</source>
        <translation>All door-opening cards</translation>
    </message>
    <message>
        <source>单卡注销</source>
        <translation>Erase single card</translation>
    </message>
    <message>
        <source>按卡型注销</source>
        <translation>Erase by card type</translation>
    </message>
    <message>
        <source>卡   型</source>
        <translation>Card type</translation>
    </message>
    <message>
        <source>卡 状 态</source>
        <translation>Card Status</translation>
    </message>
    <message>
        <source>卡  号</source>
        <translation>Card no.</translation>
    </message>
    <message>
        <source>区域/房号</source>
        <translation>Zone/Room</translation>
    </message>
    <message>
        <source>查询</source>
        <translation>Query</translation>
    </message>
    <message>
        <source>卡类型</source>
        <translation>Card Type</translation>
    </message>
    <message>
        <source>注：使用中止卡可禁止除总控卡外所有开门卡开启某门锁，再次使用则恢复。</source>
        <translation>Note: a stop card keeps every card but master cards from opening a lock; use it again to restore the lock.</translation>
    </message>
    <message>
        <source>数据卡序号</source>
        <translation>Data card no.</translation>
    </message>
    <message>
        <source>发卡</source>
        <translation>Issue</translation>
    </message>
    <message>
        <source>读卡</source>
        <translation>Read Card</translation>
    </message>
    <message>
        <source>改卡</source>
        <translation>Modify Card</translation>
    </message>
    <message>
        <source>退卡</source>
        <translation>Cancel Card</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>是否修改此%1？</source>
        <translation>Modify this %1?</translation>
    </message>
    <message>
        <source>您没有权限注销%1！</source>
        <translation>You have no permission to erase a %1!</translation>
    </message>
    <message>
        <source>是否注销此%1？</source>
        <translation>Erase this %1?</translation>
    </message>
    <message>
        <source>您没有权限修改%1！</source>
        <translation>You have no permission to modify a %1!</translation>
    </message>
</context>
<context>
    <name>Tf_users</name>
    <message>
        <source>帐户已锁定</source>
        <translation>Account is locked out</translation>
    </message>
    <message>
        <source>帐户已停用</source>
        <translation>Account is disabled</translation>
    </message>
    <message>
        <source>密码</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>%1 的密码</source>
        <translation>Password of %1</translation>
    </message>
    <message>
        <source>要更改您的密码，请返回主界面，单击“系统”菜单并选择“更改密码”。</source>
        <translation>To change your password, go back to the main window, open the "System" menu and choose "Change Password".</translation>
    </message>
    <message>
        <source>要更改 %1 的密码，请单击“设置密码”。</source>
        <translation>To change the password of %1, click "Set Password".</translation>
    </message>
    <message>
        <source>是否删除用户 %1 ？</source>
        <translation>Delete the user %1?</translation>
    </message>
    <message>
        <source>用户管理</source>
        <translation>Users</translation>
    </message>
    <message>
        <source>用户名</source>
        <translation>User Name</translation>
    </message>
    <message>
        <source>全名</source>
        <translation>Full Name</translation>
    </message>
    <message>
        <source>角色</source>
        <translation>Role</translation>
    </message>
    <message>
        <source>添加(&amp;A)</source>
        <translation>&amp;Add</translation>
    </message>
    <message>
        <source>删除(&amp;D)</source>
        <translation>&amp;Delete</translation>
    </message>
    <message>
        <source>属性(&amp;P)</source>
        <translation>&amp;Properties</translation>
    </message>
    <message>
        <source>退出(&amp;X)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>设置密码</source>
        <translation>Set Password</translation>
    </message>
</context>
<context>
    <name>Tf_zccx</name>
    <message>
        <source>早餐查询</source>
        <translation>Breakfast List</translation>
    </message>
    <message>
        <source>日期从</source>
        <translation>Date from</translation>
    </message>
    <message>
        <source>卡号</source>
        <translation>Card No.</translation>
    </message>
    <message>
        <source>房号</source>
        <translation>Room No.</translation>
    </message>
    <message>
        <source>使用人</source>
        <translation>Holder</translation>
    </message>
    <message>
        <source>起始时间</source>
        <translation>Start time</translation>
    </message>
    <message>
        <source>截止时间</source>
        <translation>End time</translation>
    </message>
    <message>
        <source>日期</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>使用人次</source>
        <translation>Breakfasts served</translation>
    </message>
    <message>
        <source>早餐人次</source>
        <translation>Breakfasts</translation>
    </message>
    <message>
        <source>无</source>
        <translation>None</translation>
    </message>
    <message>
        <source>早餐记录报表</source>
        <translation>Breakfast Record Report</translation>
    </message>
    <message>
        <source>早餐统计：</source>
        <translation>Breakfast total: </translation>
    </message>
</context>
<context>
    <name>Tf_zctj</name>
    <message>
        <source>早餐统计</source>
        <translation>Breakfast Statistics</translation>
    </message>
    <message>
        <source>日期从</source>
        <translation>Date from</translation>
    </message>
    <message>
        <source>日期</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>人次</source>
        <translation>Breakfasts</translation>
    </message>
    <message>
        <source>早餐统计报表</source>
        <translation>Breakfast Statistics Report</translation>
    </message>
    <message>
        <source>早餐统计：</source>
        <translation>Breakfast total: </translation>
    </message>
</context>
<context>
    <name>Tf_zone</name>
    <message>
        <source>代码</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>楼层代码</source>
        <translation>Floor codes</translation>
    </message>
    <message>
        <source>添加楼层</source>
        <translation>Add floors</translation>
    </message>
    <message>
        <source>删除选中的楼层</source>
        <translation>Remove ticked floors</translation>
    </message>
    <message>
        <source>选择楼层</source>
        <translation>Select Floors</translation>
    </message>
    <message>
        <source>楼层区域</source>
        <translation>Floor zones</translation>
    </message>
    <message>
        <source>楼层</source>
        <translation>Floor</translation>
    </message>
    <message>
        <source>楼层数量超过区域容量！</source>
        <translation>A zone holds at most 32 floors!</translation>
    </message>
    <message>
        <source>请选择楼层！</source>
        <translation>Please select a floor!</translation>
    </message>
    <message>
        <source>区域数量达到系统容量！</source>
        <translation>The system holds no more zones!</translation>
    </message>
    <message>
        <source>清洁区域</source>
        <translation>Cleaning zones</translation>
    </message>
    <message>
        <source>区域管理</source>
        <translation>Zones</translation>
    </message>
    <message>
        <source>楼层 %1 不存在！</source>
        <translation>Floor %1 does not exist!</translation>
    </message>
</context>
<context>
    <name>VirtualEncoder</name>
    <message>
        <source>读卡器: %1</source>
        <translation>Reader: %1</translation>
    </message>
</context>
</TS>
