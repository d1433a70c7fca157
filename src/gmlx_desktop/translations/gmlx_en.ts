<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>ChangeWorkspaceNotification</name>
    <message>
        <source>Change of the workspace in progress, please wait...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>GMLXChannel</name>
    <message>
        <source>NCM_DBG_MOT4_DX</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NCM_DBG_MOT4_SX</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NCM_DBG_MOT5_DX</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NCM_DBG_MOT5_SX</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NCM_DBG_MOT_TRQ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NCM_DBG_MOT_HYB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NCR_DEBUG_HI_Msg1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NCR_DEBUG_HI_Msg2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NCR_DEBUG_HI_Msg3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>KELPOR_10_1_DX</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>KELPOR_10_1_SX</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>KELPOR_10_2_DX</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>KELPOR_10_2_SX</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>KELPOR_10_3_DX</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>KELPOR_10_3_SX</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>KELPOR_10_4_DX</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>KELPOR_10_4_SX</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>KELPOR_10_5_DX</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>KELPOR_10_5_SX</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warm up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Go</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Over</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not Pressed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pressed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Action</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Intervention</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enabled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disabled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not Used</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fail</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>On</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Valid</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Trimdial</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pos 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pos 2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pos 3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sport</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Race</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CT OFF</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not Active</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Active</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Gadget</name>
    <message>
        <source>Change name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter new name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A graphs with name %1 already exists, enter a different name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A name may not contain &quot;::&quot;, enter a different name</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>GraphicArea</name>
    <message>
        <source> - [LAP]</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>InfoBar</name>
    <message>
        <source>Information Bar</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LayoutManager</name>
    <message>
        <source>Layout Manager</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Window Management</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Graphic Widgets</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Laps Manager toolbar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Layout Manager toolbar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create Plot</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Widgets</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select workspace</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show workspaces preview</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add workspace</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove workspace</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save workspace</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Increase zoom level</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zoom out</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Decrease zoom level</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reset zoom</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reset zoom level</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fit y-axis</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LAP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show current lap</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show current lap on plot 1D</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>REF</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show reference lap</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show reference lap on plot 1D</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CMP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Compare laps</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Compare laps on plot 1D</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show Captions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hide Captions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Autosave enabled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Autosave disabled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove synchronization</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove layout synchronization</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Synchronize</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Synchronize layouts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cl&amp;ose</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close the active window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close &amp;All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close all the windows</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tile &amp;Vertically</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vertically Tile the windows</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tile &amp;Horizontally</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Horizontally Tile the windows</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Cascade</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cascade the windows</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fit to Area</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fit contents to area</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ne&amp;xt</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move the focus to the next window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pre&amp;vious</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move the focus to the previous window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Plot toolbar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Layout Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter layout name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error while creating a new Layout</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A layout with name %1 already exists, enter a different name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video widget error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Only one video widget allowed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter widget name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Delta plot</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter Plot name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Session Video</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter video name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New %1 widget</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Gauge widget</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Speed/Gear widget</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Track widget</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Video Overlay</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Suspension</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter %1 name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A graph with name %1 already exists, enter a different name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Workspace configuration saved</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error while saving layout configuration...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to get Graphic area</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No model set</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Graph info error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to create graph %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to load gadget properties</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to load properties</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Load layout error...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to remove hierarchical item %1 from model</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LayoutStore</name>
    <message>
        <source>the name is empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the name is too long</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the name holds a NUL byte</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to get graph item</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to set/create record layout/subWindow/type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to save gadget properties</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid channel path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unable to create the record: path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unable to create the record: KWTR_Message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unable to create the record: KWTR_Signal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to save channel properties</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to save layout manager properties</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to get Layout Item</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to get graph layout item reference</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to save graph properties</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to get workspace reference</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to get user data item</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No workspace loaded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No saved graph at %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No model set</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No workspace open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to get Layout Info Item</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to get Graph Info Item</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to replace the saved layouts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to write the workspace file</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LayoutStore::Reader</name>
    <message>
        <source>%1 left out: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 records, more than %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, record %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the key is empty or too long</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, record &quot;%2&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the value is not a text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>kind %1 where %2 is expected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: items after the first %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 items, more than %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not an integer from %2 to %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no &quot;path&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no known &quot;KWTR_Signal&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no known &quot;KWTR_Message&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;type&quot; names no gadget kind</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LayoutTabBar</name>
    <message>
        <source>Change Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Insert New Layout Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change Name Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A layout with name %1 already exists, enter a differet name</source>
    </message>
</context>
<context>
    <name>LapViewer</name>
    <message>
        <source>Lap Viewer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lap</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Ready</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lap Data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reference Lap Data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Telemetry Explorer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Track Viewer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lap Viewer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;New Workspace...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create a new workspace</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Open Workspace...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open an existing workspace</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close Workspace</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close an open workspace</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Open Telemetry Archive...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open an existing telemetry archive</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close telemetry archive</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close archive</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear Menu</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exit from the application</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open reference lap</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open a reference lap</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reset to default workspace</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove all the workspaces</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>show info dialog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start Track Editor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show the application&apos;s About box</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About Qt</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show the Qt library&apos;s About box</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Recent telemetries</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recent Workspaces</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Layouts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;&lt;font color=&quot;white&quot;&gt;Orvane Telemetry v3.0.7&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;font color=&quot;white&quot;&gt;This program is provided AS IS with NO WARRANTY OF ANY KIND, INCLUDING THE WARRANTY OF DESIGN, MERCHANTABILITY AND FITNESS FOR A PARTICULAR PURPOSE.&lt;br&gt;Copyright Orvane. All rights reserved.&lt;/font&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Open Telemetry...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show user manual...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show the %1 user manual</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>show info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recent Telemetries</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Workspace</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time Table</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Orvane Telemetry - KWTR Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Orvane Telemetry</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Signals:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Workspace %1 not found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to close workspace %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to open workspace %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error while opening workspace...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reset workspace</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This will permanentely remove all the widgets and workspaces.
Are you sure?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Default workspace %1 not found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to reset workspace %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Workspace %1 is already open, all unsaved data will be lost.
Do you want to continue ?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open workspace ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose workspace name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Workspace (*.wks)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose File to Open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>hdf5 archive (*.hdf5)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Created workspace %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error while creating workspace...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error while creating workspace %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Workspace %1 created from archive %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>qZD workspace (*.wks)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Workspace %1 closed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error while closing workspace...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Telemetry archive %1 loaded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Telemetry archive %1 not found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to open telemetry archive %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error while opening telemetry archive...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Maximum number of telemetry archive reached</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to close telemetry archive %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error while closing telemetry archive...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Telemetry %1 is already open, all unsaved data will be lost.
Do you want to continue ?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Telemetry ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error while saving workspace %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Orvane Telemetry User Manual</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PropertyEditor</name>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Properties editor</source>
    </message>
</context>
<context>
    <name>MetadataViewer</name>
    <message>
        <source>Lap Data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DRIVER</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DATE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FILE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LAP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;Driver&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;Date and Time&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;Car Model&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;File Name&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;Lap number&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lap </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Car: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>January</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>February</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>March</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>April</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>May</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>June</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>July</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>August</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>September</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>October</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>November</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>December</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OpenArchiveDialog</name>
    <message>
        <source>Open Telemetry</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tracks Folder:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Browse</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ok</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Weather</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Driver</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Car Model</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Laps/Invalid</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Best Lap #</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select the tracks folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This file is not openable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>January</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>February</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>March</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>April</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>May</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>June</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>July</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>August</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>September</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>October</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>November</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>December</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ReferenceLapSelector</name>
    <message>
        <source>Reference Lap</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> File name </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Total lap </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Best lap </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Timestamp </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Driver </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Weather </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Time </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Car Model </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid lap. Please select a valid lap and retry</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>January</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>February</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>March</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>April</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>May</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>June</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>July</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>August</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>September</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>October</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>November</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>December</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SearchLineEdit</name>
    <message>
        <source>Search channel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SettingsDialog</name>
    <message>
        <source>Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ok</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;Units&lt;/b&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Distance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pressure</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;File location&lt;/b&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tracks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Temporary files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose Tracks Directory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose Temporary Directory</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StdErrLogWidget</name>
    <message>
        <source>Clear</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TimeTable</name>
    <message>
        <source>Time Table</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FrozenTable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LAP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LAP TIME</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Theoretical Lap</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reference Lap</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TimeTableHeader</name>
    <message>
        <source>Time Table</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Times</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Deltas</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TrackEditorLauncher</name>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Track Editor not found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Track Editor could not be started: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TreeModel</name>
    <message>
        <source>undefined</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WorkspaceDataModel</name>
    <message>
        <source>Signals:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WorkspaceExplorer</name>
    <message>
        <source>Telemetry Explorer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Derived</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WorkspaceTreeView</name>
    <message>
        <source>Add Math Channel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Insert New Channel Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose Rate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose Math Channel Rate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose Depth</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose Channel Depth</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Macro</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Insert New Macro Name</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PlaybackControl</name>
    <message>
        <source>LAP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lap</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lap selected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Prev workspace</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Next workspace</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ColorTrackWidget</name>
    <message>
        <source>Rename</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Telemetry data loaded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable Colors</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Color track error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wrong channel number: the longitude, latitude and distance channels must be added to the color track</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A plot with name %1 already exists, enter a different name</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ColorTrackPlugin</name>
    <message>
        <source>Color track</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create a color track</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MapWidget</name>
    <message>
        <source>No Telemetry data loaded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A plot with name %1 already exists, enter a different name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Map Widget Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wrong channel number: two channels must be added to map widget</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MapWidgetPlugin</name>
    <message>
        <source>Map</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create a new Map widget</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TrackWidgetWindow</name>
    <message>
        <source>Track Editor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Swap direction of travel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Track name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move start/finish line</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sector markers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Exit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sa&amp;ve as...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Track editor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The track file cannot be opened</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The track file cannot be saved</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open track</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Track file (*.gpx)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save track</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MarkerListWidget</name>
    <message>
        <source>Split time %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TrackWidgetPlugin</name>
    <message>
        <source>Track editor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create a new track editor</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>GWidget</name>
    <message>
        <source>Rename</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Plot</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Envelope</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GForce rename</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>G Force Widget Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wrong channel number: %1 channels must be added to G Force widget</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter new name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A plot with name %1 already exists, enter a different name</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Widget_Car_Status</name>
    <message>
        <source>Car Status Widget Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wrong channel number: %1 channels must be added to Car Status widget</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Widget_SpeedGearOrvane</name>
    <message>
        <source>Speed Widget Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wrong channel number: %1 channels must be added to Speed widget</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Widget_Trimdial</name>
    <message>
        <source>Trimdial Widget Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wrong channel number: %1 channels must be added to Trimdial widget</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Widget_VPI</name>
    <message>
        <source>VPI Widget Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wrong channel number: %1 channels must be added to VPI widget</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Widget_gaugeOrvane</name>
    <message>
        <source>Gauge Widget Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wrong channel number: %1 channels must be added to gauge widget</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Widget_pitchOrvane</name>
    <message>
        <source>Pitch Widget Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wrong channel number: %1 channels must be added to Pitch widget</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Widget_rollOrvane</name>
    <message>
        <source>Roll Widget Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wrong channel number: %1 channels must be added to Roll widget</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Widget_powerOrvane</name>
    <message>
        <source>NORMAL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SPORT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TRACK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Handling Widget Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wrong channel number: %1 channels must be added to Handling widget</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>C</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>S</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>T</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HANDLING</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>POWERTRAIN</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Widget_rpmOrvane</name>
    <message>
        <source>RPM and Gear Widget Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wrong channel number: %1 channels must be added to RPM and Gear widget</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Widget_steeringOrvane</name>
    <message>
        <source>Steering Wheel Widget Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wrong channel number: %1 channels must be added to Steering Wheel widget</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>widget_suspensionOrvane</name>
    <message>
        <source>Suspension Widget Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wrong channel number: %1 channels must be added to suspension widget</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SpeedGearPlugin</name>
    <message>
        <source>Speed and Gear</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Speed/Gear widget</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>GForcePlugin</name>
    <message>
        <source>G Force</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New G Force widget</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>rpmPlugin</name>
    <message>
        <source>RPM</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create a new rpm widget</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PowertrainPlugin</name>
    <message>
        <source>Handling</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New handling widget</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SteeringPlugin</name>
    <message>
        <source>Steering wheel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Steering Wheel widget</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PitchPlugin</name>
    <message>
        <source>Pitch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Pitch widget</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RollPlugin</name>
    <message>
        <source>Roll</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Roll widget</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SuspensionPlugin</name>
    <message>
        <source>Suspension</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Suspension widget</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>GaugePlugin</name>
    <message>
        <source>Gauges</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New gauges widget</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CarStatusPlugin</name>
    <message>
        <source>Car Status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create a new Car Status widget</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TrimdialPlugin</name>
    <message>
        <source>Trimdial</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create a new Trimdial widget</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VpiPlugin</name>
    <message>
        <source>VPI</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create a new VPI widget</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QwtPlotExt</name>
    <message>
        <source>Graph Mode</source>
        <translation>Graph Mode</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>Representation</source>
        <translation>Representation</translation>
    </message>
    <message>
        <source>GraphRename</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>GraphProperties</source>
        <translation>Properties</translation>
    </message>
    <message>
        <source>GraphParallel</source>
        <translation>Parallel</translation>
    </message>
    <message>
        <source>GraphOverlay</source>
        <translation>Overlay</translation>
    </message>
    <message>
        <source>Compare</source>
        <translation>Compare</translation>
    </message>
    <message>
        <source>Current Lap VS Reference Lap</source>
        <translation>Current Lap VS Reference Lap</translation>
    </message>
    <message>
        <source>Reference Lap</source>
        <translation>Reference Lap</translation>
    </message>
    <message>
        <source>Current Lap</source>
        <translation>Current Lap</translation>
    </message>
    <message>
        <source>A plot with name %1 already exists, enter a different name</source>
        <translation>A plot with name %1 already exists, enter a different name</translation>
    </message>
</context>
<context>
    <name>Plot1D</name>
    <message>
        <source>Timestamp: </source>
        <translation>Timestamp: </translation>
    </message>
    <message>
        <source>Distance [m]</source>
        <translation>Distance [m]</translation>
    </message>
    <message>
        <source>Distance: </source>
        <translation>Distance: </translation>
    </message>
    <message>
        <source>GraphRename</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>GraphProperties</source>
        <translation>Properties</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>Graph Mode</source>
        <translation>Graph Mode</translation>
    </message>
    <message>
        <source>GraphParallel</source>
        <translation>Parallel</translation>
    </message>
    <message>
        <source>GraphOverlay</source>
        <translation>Overlay</translation>
    </message>
    <message>
        <source>GraphXAxisType</source>
        <translation>X Axis</translation>
    </message>
    <message>
        <source>GraphTimestamp</source>
        <translation>Timestamp</translation>
    </message>
    <message>
        <source>GraphDistance</source>
        <translation>Distance</translation>
    </message>
</context>
<context>
    <name>Plot1DPlugin</name>
    <message>
        <source>Plot</source>
        <translation>Plot</translation>
    </message>
    <message>
        <source>New Plot</source>
        <translation>New Plot</translation>
    </message>
</context>
<context>
    <name>Plot2D</name>
    <message>
        <source>Plot has already one curve</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GraphRename</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>GraphProperties</source>
        <translation>Properties</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PlotPropertyEditor</name>
    <message>
        <source>Properties</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ScatterPlotPlugin</name>
    <message>
        <source>Scatter Plot</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Scatter Plot</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DiffTimePlot</name>
    <message>
        <source>Channel %1 with id %2 already present in the plot</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GraphRename</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>GraphProperties</source>
        <translation>Properties</translation>
    </message>
</context>
<context>
    <name>DiffTimePlugin</name>
    <message>
        <source>Delta</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Delta plot</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VideoPlugin</name>
    <message>
        <source>Video player</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create a new Video player widget</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VideoWidget</name>
    <message>
        <source>Video player error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The video player cannot be started: the application&apos;s port is in use (%1).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The video player cannot be started: %1 cannot be run.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VideoOverlayTopBar</name>
    <message>
        <source>Sun</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clouds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rain</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Heavy rain</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Snow</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VideoOverlayPlugin</name>
    <message>
        <source>Overlaid Video player</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create a new Overlay Video player widget</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VideoWidgetOverlay</name>
    <message>
        <source>Overlay video widget Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The overlay video widget needs exactly %1 channels.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Track editor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The track file cannot be opened</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
