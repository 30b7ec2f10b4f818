<?xml version='1.0' encoding='utf-8'?>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>startup</name>
    <message>
        <source>当前系统没有可用的托盘区,Vorpix 无法在后台运行。</source>
        <translation>The system has no notification area; Vorpix cannot run in the background.</translation>
    </message>
</context>
<context>
    <name>vorpix::TrayService</name>
    <message>
        <source>退出</source>
        <translation>Exit</translation>
    </message>
</context>
</TS>