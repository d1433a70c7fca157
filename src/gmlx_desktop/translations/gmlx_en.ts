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
    <name>HelpView</name>
    <message>
        <source>Orvane Telemetry User Manual</source>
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
</TS>
