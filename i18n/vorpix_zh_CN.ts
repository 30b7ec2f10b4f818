<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="zh_CN">
<context>
    <name>startup</name>
    <message>
        <source>当前系统没有可用的托盘区,Vorpix 无法在后台运行。</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vorpix::TrayService</name>
    <message>
        <source>退出</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
