<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT">
<context>
    <name>ChangeWorkspaceNotification</name>
    <message>
        <source>Change of the workspace in progress, please wait...</source>
        <translation>Cambio del workspace in corso, attendere...</translation>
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
        <translation>Cambia nome</translation>
    </message>
    <message>
        <source>Enter new name:</source>
        <translation>Inserisci il nuovo nome:</translation>
    </message>
    <message>
        <source>A graphs with name %1 already exists, enter a different name</source>
        <translation>Esiste già un grafico con nome %1, inserisci un nome diverso</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Rinomina</translation>
    </message>
    <message>
        <source>A name may not contain &quot;::&quot;, enter a different name</source>
        <translation>Un nome non può contenere &quot;::&quot;, inserisci un nome diverso</translation>
    </message>
</context>
<context>
    <name>GraphicArea</name>
    <message>
        <source> - [LAP]</source>
        <translation> - [LAP]</translation>
    </message>
</context>
<context>
    <name>HelpView</name>
    <message>
        <source>Orvane Telemetry User Manual</source>
        <translation>Manuale utente di Orvane Telemetry</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Ready</source>
        <translation>Pronto</translation>
    </message>
    <message>
        <source>Lap Data</source>
        <translation>Dati giro</translation>
    </message>
    <message>
        <source>Reference Lap Data</source>
        <translation>Dati giro di riferimento</translation>
    </message>
    <message>
        <source>Telemetry Explorer</source>
        <translation>Esplora telemetria</translation>
    </message>
    <message>
        <source>Track Viewer</source>
        <translation>Vista circuito</translation>
    </message>
    <message>
        <source>Lap Viewer</source>
        <translation>Vista giri</translation>
    </message>
    <message>
        <source>&amp;New Workspace...</source>
        <translation>&amp;Nuovo workspace...</translation>
    </message>
    <message>
        <source>Create a new workspace</source>
        <translation>Crea un nuovo workspace</translation>
    </message>
    <message>
        <source>&amp;Open Workspace...</source>
        <translation>&amp;Apri workspace...</translation>
    </message>
    <message>
        <source>Open an existing workspace</source>
        <translation>Apri un workspace esistente</translation>
    </message>
    <message>
        <source>Close Workspace</source>
        <translation>Chiudi workspace</translation>
    </message>
    <message>
        <source>Close an open workspace</source>
        <translation>Chiudi un workspace aperto</translation>
    </message>
    <message>
        <source>&amp;Open Telemetry Archive...</source>
        <translation>&amp;Apri archivio telemetria...</translation>
    </message>
    <message>
        <source>Open an existing telemetry archive</source>
        <translation>Apri un archivio di telemetria esistente</translation>
    </message>
    <message>
        <source>Close telemetry archive</source>
        <translation>Chiudi archivio telemetria</translation>
    </message>
    <message>
        <source>Close archive</source>
        <translation>Chiudi archivio</translation>
    </message>
    <message>
        <source>Clear Menu</source>
        <translation>Svuota elenco</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Esci</translation>
    </message>
    <message>
        <source>Exit from the application</source>
        <translation>Esci dall&apos;applicazione</translation>
    </message>
    <message>
        <source>Open reference lap</source>
        <translation>Apri giro di riferimento</translation>
    </message>
    <message>
        <source>Open a reference lap</source>
        <translation>Apri un giro di riferimento</translation>
    </message>
    <message>
        <source>Settings...</source>
        <translation>Impostazioni...</translation>
    </message>
    <message>
        <source>Change settings</source>
        <translation>Modifica le impostazioni</translation>
    </message>
    <message>
        <source>Reset to default workspace</source>
        <translation>Ripristina il workspace predefinito</translation>
    </message>
    <message>
        <source>Remove all the workspaces</source>
        <translation>Rimuovi tutti i workspace</translation>
    </message>
    <message>
        <source>show info dialog</source>
        <translation>mostra la finestra informazioni</translation>
    </message>
    <message>
        <source>Start Track Editor</source>
        <translation>Avvia Track Editor</translation>
    </message>
    <message>
        <source>About...</source>
        <translation>Informazioni su...</translation>
    </message>
    <message>
        <source>Show the application&apos;s About box</source>
        <translation>Mostra le informazioni sull&apos;applicazione</translation>
    </message>
    <message>
        <source>About Qt</source>
        <translation>Informazioni su Qt</translation>
    </message>
    <message>
        <source>Show the Qt library&apos;s About box</source>
        <translation>Mostra le informazioni sulla libreria Qt</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Aiuto</translation>
    </message>
    <message>
        <source>&amp;Data</source>
        <translation>&amp;Dati</translation>
    </message>
    <message>
        <source>&amp;Recent telemetries</source>
        <translation>Telemetrie &amp;recenti</translation>
    </message>
    <message>
        <source>Recent Workspaces</source>
        <translation>Workspace recenti</translation>
    </message>
    <message>
        <source>&amp;Layouts</source>
        <translation>&amp;Workspace</translation>
    </message>
    <message>
        <source>&amp;Settings</source>
        <translation>&amp;Impostazioni</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Aiuto</translation>
    </message>
    <message>
        <source>File</source>
        <translation>File</translation>
    </message>
    <message>
        <source>&lt;b&gt;&lt;font color=&quot;white&quot;&gt;Orvane Telemetry v3.0.7&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;font color=&quot;white&quot;&gt;This program is provided AS IS with NO WARRANTY OF ANY KIND, INCLUDING THE WARRANTY OF DESIGN, MERCHANTABILITY AND FITNESS FOR A PARTICULAR PURPOSE.&lt;br&gt;Copyright Orvane. All rights reserved.&lt;/font&gt;</source>
        <translation>&lt;b&gt;&lt;font color=&quot;white&quot;&gt;Orvane Telemetry v3.0.7&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;font color=&quot;white&quot;&gt;Questo programma è fornito COSÌ COM&apos;È, SENZA GARANZIA DI ALCUN TIPO, INCLUSE LE GARANZIE DI PROGETTAZIONE, COMMERCIABILITÀ E IDONEITÀ A UNO SCOPO PARTICOLARE.&lt;br&gt;Copyright Orvane. Tutti i diritti riservati.&lt;/font&gt;</translation>
    </message>
    <message>
        <source>&amp;Open Telemetry...</source>
        <translation>&amp;Apri telemetria...</translation>
    </message>
    <message>
        <source>Show user manual...</source>
        <translation>Mostra il manuale utente...</translation>
    </message>
    <message>
        <source>Show the %1 user manual</source>
        <translation>Mostra il manuale utente di %1</translation>
    </message>
    <message>
        <source>info</source>
        <translation>info</translation>
    </message>
    <message>
        <source>show info</source>
        <translation>mostra info</translation>
    </message>
    <message>
        <source>Recent Telemetries</source>
        <translation>Telemetrie &amp;recenti</translation>
    </message>
    <message>
        <source>&amp;Workspace</source>
        <translation>&amp;Workspace</translation>
    </message>
    <message>
        <source>Time Table</source>
        <translation>Tabella tempi</translation>
    </message>
    <message>
        <source>Orvane Telemetry - KWTR Mode</source>
        <translation>Orvane Telemetry - Modalità KWTR</translation>
    </message>
    <message>
        <source>Orvane Telemetry</source>
        <translation>Orvane Telemetry</translation>
    </message>
    <message>
        <source>Signals:</source>
        <translation>Segnali:</translation>
    </message>
    <message>
        <source>Workspace %1 not found</source>
        <translation>Workspace %1 non trovato</translation>
    </message>
    <message>
        <source>Unable to close workspace %1</source>
        <translation>Impossibile chiudere il workspace %1</translation>
    </message>
    <message>
        <source>Unable to open workspace %1</source>
        <translation>Impossibile aprire il workspace %1</translation>
    </message>
    <message>
        <source>Error while opening workspace...</source>
        <translation>Errore durante l&apos;apertura del workspace...</translation>
    </message>
    <message>
        <source>Reset workspace</source>
        <translation>Ripristina workspace</translation>
    </message>
    <message>
        <source>This will permanentely remove all the widgets and workspaces.
Are you sure?</source>
        <translation>Tutti i widget e i workspace verranno rimossi definitivamente.
Continuare?</translation>
    </message>
    <message>
        <source>Default workspace %1 not found</source>
        <translation>Workspace predefinito %1 non trovato</translation>
    </message>
    <message>
        <source>Unable to reset workspace %1</source>
        <translation>Impossibile ripristinare il workspace %1</translation>
    </message>
    <message>
        <source>Workspace %1 is already open, all unsaved data will be lost.
Do you want to continue ?</source>
        <translation>Il workspace %1 è già aperto, tutti i dati non salvati andranno persi.
Continuare?</translation>
    </message>
    <message>
        <source>Open workspace ...</source>
        <translation>Apri workspace...</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Sì</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Choose workspace name</source>
        <translation>Scegli il nome del workspace</translation>
    </message>
    <message>
        <source>Workspace (*.wks)</source>
        <translation>Workspace (*.wks)</translation>
    </message>
    <message>
        <source>Choose File to Open</source>
        <translation>Scegli il file da aprire</translation>
    </message>
    <message>
        <source>hdf5 archive (*.hdf5)</source>
        <translation>Archivio hdf5 (*.hdf5)</translation>
    </message>
    <message>
        <source>Created workspace %1</source>
        <translation>Creato il workspace %1</translation>
    </message>
    <message>
        <source>Error while creating workspace...</source>
        <translation>Errore durante la creazione del workspace...</translation>
    </message>
    <message>
        <source>Error while creating workspace %1</source>
        <translation>Errore durante la creazione del workspace %1</translation>
    </message>
    <message>
        <source>Workspace %1 created from archive %2</source>
        <translation>Workspace %1 creato dall&apos;archivio %2</translation>
    </message>
    <message>
        <source>qZD workspace (*.wks)</source>
        <translation>Workspace qZD (*.wks)</translation>
    </message>
    <message>
        <source>Workspace %1 closed</source>
        <translation>Workspace %1 chiuso</translation>
    </message>
    <message>
        <source>Error while closing workspace...</source>
        <translation>Errore durante la chiusura del workspace...</translation>
    </message>
    <message>
        <source>Telemetry archive %1 loaded</source>
        <translation>Archivio telemetria %1 caricato</translation>
    </message>
    <message>
        <source>Telemetry archive %1 not found</source>
        <translation>Archivio telemetria %1 non trovato</translation>
    </message>
    <message>
        <source>Unable to open telemetry archive %1</source>
        <translation>Impossibile aprire l&apos;archivio telemetria %1</translation>
    </message>
    <message>
        <source>Error while opening telemetry archive...</source>
        <translation>Errore durante l&apos;apertura dell&apos;archivio telemetria...</translation>
    </message>
    <message>
        <source>Maximum number of telemetry archive reached</source>
        <translation>Raggiunto il numero massimo di archivi di telemetria</translation>
    </message>
    <message>
        <source>Unable to close telemetry archive %1</source>
        <translation>Impossibile chiudere l&apos;archivio telemetria %1</translation>
    </message>
    <message>
        <source>Error while closing telemetry archive...</source>
        <translation>Errore durante la chiusura dell&apos;archivio telemetria...</translation>
    </message>
    <message>
        <source>Telemetry %1 is already open, all unsaved data will be lost.
Do you want to continue ?</source>
        <translation>La telemetria %1 è già aperta, tutti i dati non salvati andranno persi.
Continuare?</translation>
    </message>
    <message>
        <source>Open Telemetry ...</source>
        <translation>Apri telemetria...</translation>
    </message>
</context>
<context>
    <name>SearchLineEdit</name>
    <message>
        <source>Search channel</source>
        <translation>Cerca canale</translation>
    </message>
</context>
<context>
    <name>SettingsDialog</name>
    <message>
        <source>Settings</source>
        <translation>Impostazioni</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>&lt;b&gt;Units&lt;/b&gt;</source>
        <translation>&lt;b&gt;Unità di misura&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Distanza</translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation>Temperatura</translation>
    </message>
    <message>
        <source>Pressure</source>
        <translation>Pressione</translation>
    </message>
    <message>
        <source>&lt;b&gt;File location&lt;/b&gt;</source>
        <translation>&lt;b&gt;Posizione dei file&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Tracks</source>
        <translation>Circuiti</translation>
    </message>
    <message>
        <source>Temporary files</source>
        <translation>File temporanei</translation>
    </message>
    <message>
        <source>Choose Tracks Directory</source>
        <translation>Scegli la cartella dei circuiti</translation>
    </message>
    <message>
        <source>Choose Temporary Directory</source>
        <translation>Scegli la cartella temporanea</translation>
    </message>
</context>
<context>
    <name>StdErrLogWidget</name>
    <message>
        <source>Clear</source>
        <translation>Cancella</translation>
    </message>
</context>
<context>
    <name>TrackEditorLauncher</name>
    <message>
        <source>Error</source>
        <translation>Errore</translation>
    </message>
    <message>
        <source>Track Editor not found</source>
        <translation>Track Editor non trovato</translation>
    </message>
    <message>
        <source>Track Editor could not be started: %1</source>
        <translation>Impossibile avviare Track Editor: %1</translation>
    </message>
</context>
<context>
    <name>TreeModel</name>
    <message>
        <source>undefined</source>
        <translation>non definito</translation>
    </message>
</context>
<context>
    <name>WorkspaceDataModel</name>
    <message>
        <source>Signals:</source>
        <translation>Segnali:</translation>
    </message>
</context>
<context>
    <name>WorkspaceExplorer</name>
    <message>
        <source>Telemetry Explorer</source>
        <translation>Esplora telemetria</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Dati</translation>
    </message>
    <message>
        <source>Derived</source>
        <translation>Derivati</translation>
    </message>
    <message>
        <source>User</source>
        <translation>Utente</translation>
    </message>
</context>
<context>
    <name>WorkspaceTreeView</name>
    <message>
        <source>Add Math Channel</source>
        <translation>Aggiungi canale matematico</translation>
    </message>
    <message>
        <source>Insert New Channel Name</source>
        <translation>Inserisci il nome del nuovo canale</translation>
    </message>
    <message>
        <source>Choose Rate</source>
        <translation>Scegli la frequenza</translation>
    </message>
    <message>
        <source>Choose Math Channel Rate</source>
        <translation>Scegli la frequenza del canale matematico</translation>
    </message>
    <message>
        <source>Choose Depth</source>
        <translation>Scegli la profondità</translation>
    </message>
    <message>
        <source>Choose Channel Depth</source>
        <translation>Scegli la profondità del canale</translation>
    </message>
    <message>
        <source>Add Macro</source>
        <translation>Aggiungi macro</translation>
    </message>
    <message>
        <source>Insert New Macro Name</source>
        <translation>Inserisci il nome della nuova macro</translation>
    </message>
</context>
</TS>
