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
    <name>InfoBar</name>
    <message>
        <source>Information Bar</source>
        <translation>Barra informazioni</translation>
    </message>
</context>
<context>
    <name>LayoutManager</name>
    <message>
        <source>Layout Manager</source>
        <translation>Gestore layout</translation>
    </message>
    <message>
        <source>Window Management</source>
        <translation>Gestione finestre</translation>
    </message>
    <message>
        <source>Graphic Widgets</source>
        <translation>Widget grafici</translation>
    </message>
    <message>
        <source>Laps Manager toolbar</source>
        <translation>Barra gestione giri</translation>
    </message>
    <message>
        <source>Layout Manager toolbar</source>
        <translation>Barra gestione layout</translation>
    </message>
    <message>
        <source>Create Plot</source>
        <translation>Crea grafico</translation>
    </message>
    <message>
        <source>&amp;Widgets</source>
        <translation>&amp;Widget</translation>
    </message>
    <message>
        <source>Select workspace</source>
        <translation>Seleziona workspace</translation>
    </message>
    <message>
        <source>Show workspaces preview</source>
        <translation>Mostra anteprima dei workspace</translation>
    </message>
    <message>
        <source>Add workspace</source>
        <translation>Aggiungi workspace</translation>
    </message>
    <message>
        <source>Remove workspace</source>
        <translation>Rimuovi workspace</translation>
    </message>
    <message>
        <source>Save workspace</source>
        <translation>Salva workspace</translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation>Ingrandisci</translation>
    </message>
    <message>
        <source>Increase zoom level</source>
        <translation>Aumenta lo zoom</translation>
    </message>
    <message>
        <source>Zoom out</source>
        <translation>Riduci</translation>
    </message>
    <message>
        <source>Decrease zoom level</source>
        <translation>Diminuisci lo zoom</translation>
    </message>
    <message>
        <source>Reset zoom</source>
        <translation>Azzera zoom</translation>
    </message>
    <message>
        <source>Reset zoom level</source>
        <translation>Riporta lo zoom al livello iniziale</translation>
    </message>
    <message>
        <source>Fit y-axis</source>
        <translation>Adatta asse y</translation>
    </message>
    <message>
        <source>LAP</source>
        <translation>LAP</translation>
    </message>
    <message>
        <source>Show current lap</source>
        <translation>Mostra il giro corrente</translation>
    </message>
    <message>
        <source>Show current lap on plot 1D</source>
        <translation>Mostra il giro corrente sul grafico 1D</translation>
    </message>
    <message>
        <source>REF</source>
        <translation>REF</translation>
    </message>
    <message>
        <source>Show reference lap</source>
        <translation>Mostra il giro di riferimento</translation>
    </message>
    <message>
        <source>Show reference lap on plot 1D</source>
        <translation>Mostra il giro di riferimento sul grafico 1D</translation>
    </message>
    <message>
        <source>CMP</source>
        <translation>CMP</translation>
    </message>
    <message>
        <source>Compare laps</source>
        <translation>Confronta giri</translation>
    </message>
    <message>
        <source>Compare laps on plot 1D</source>
        <translation>Confronta i giri sul grafico 1D</translation>
    </message>
    <message>
        <source>Show Captions</source>
        <translation>Mostra titoli</translation>
    </message>
    <message>
        <source>Hide Captions</source>
        <translation>Nascondi titoli</translation>
    </message>
    <message>
        <source>Autosave enabled</source>
        <translation>Salvataggio automatico attivo</translation>
    </message>
    <message>
        <source>Autosave disabled</source>
        <translation>Salvataggio automatico disattivato</translation>
    </message>
    <message>
        <source>Remove synchronization</source>
        <translation>Rimuovi sincronizzazione</translation>
    </message>
    <message>
        <source>Remove layout synchronization</source>
        <translation>Rimuovi la sincronizzazione dei layout</translation>
    </message>
    <message>
        <source>Synchronize</source>
        <translation>Sincronizza</translation>
    </message>
    <message>
        <source>Synchronize layouts</source>
        <translation>Sincronizza i layout</translation>
    </message>
    <message>
        <source>Cl&amp;ose</source>
        <translation>&amp;Chiudi</translation>
    </message>
    <message>
        <source>Close the active window</source>
        <translation>Chiude la finestra attiva</translation>
    </message>
    <message>
        <source>Close &amp;All</source>
        <translation>Chiudi &amp;tutte</translation>
    </message>
    <message>
        <source>Close all the windows</source>
        <translation>Chiude tutte le finestre</translation>
    </message>
    <message>
        <source>Tile &amp;Vertically</source>
        <translation>Affianca &amp;verticalmente</translation>
    </message>
    <message>
        <source>Vertically Tile the windows</source>
        <translation>Affianca le finestre verticalmente</translation>
    </message>
    <message>
        <source>Tile &amp;Horizontally</source>
        <translation>Affianca &amp;orizzontalmente</translation>
    </message>
    <message>
        <source>Horizontally Tile the windows</source>
        <translation>Affianca le finestre orizzontalmente</translation>
    </message>
    <message>
        <source>&amp;Cascade</source>
        <translation>&amp;Cascata</translation>
    </message>
    <message>
        <source>Cascade the windows</source>
        <translation>Dispone le finestre a cascata</translation>
    </message>
    <message>
        <source>Fit to Area</source>
        <translation>Adatta all&apos;area</translation>
    </message>
    <message>
        <source>Fit contents to area</source>
        <translation>Adatta il contenuto all&apos;area</translation>
    </message>
    <message>
        <source>Ne&amp;xt</source>
        <translation>&amp;Successiva</translation>
    </message>
    <message>
        <source>Move the focus to the next window</source>
        <translation>Passa alla finestra successiva</translation>
    </message>
    <message>
        <source>Pre&amp;vious</source>
        <translation>&amp;Precedente</translation>
    </message>
    <message>
        <source>Move the focus to the previous window</source>
        <translation>Passa alla finestra precedente</translation>
    </message>
    <message>
        <source>Plot toolbar</source>
        <translation>Barra grafici</translation>
    </message>
    <message>
        <source>New Layout Name</source>
        <translation>Nome del nuovo layout</translation>
    </message>
    <message>
        <source>Enter layout name:</source>
        <translation>Inserire il nome del layout:</translation>
    </message>
    <message>
        <source>Error while creating a new Layout</source>
        <translation>Errore nella creazione del layout</translation>
    </message>
    <message>
        <source>A layout with name %1 already exists, enter a different name</source>
        <translation>Esiste già un layout di nome %1, inserire un nome diverso</translation>
    </message>
    <message>
        <source>Video widget error</source>
        <translation>Errore widget video</translation>
    </message>
    <message>
        <source>Only one video widget allowed</source>
        <translation>È ammesso un solo widget video</translation>
    </message>
    <message>
        <source>Enter widget name:</source>
        <translation>Inserire il nome del widget:</translation>
    </message>
    <message>
        <source>New Delta plot</source>
        <translation>Nuovo grafico delta</translation>
    </message>
    <message>
        <source>Enter Plot name:</source>
        <translation>Inserire il nome del grafico:</translation>
    </message>
    <message>
        <source>New Session Video</source>
        <translation>Nuovo video di sessione</translation>
    </message>
    <message>
        <source>Enter video name:</source>
        <translation>Inserire il nome del video:</translation>
    </message>
    <message>
        <source>New %1 widget</source>
        <translation>Nuovo widget %1</translation>
    </message>
    <message>
        <source>New Gauge widget</source>
        <translation>Nuovo widget strumenti</translation>
    </message>
    <message>
        <source>New Speed/Gear widget</source>
        <translation>Nuovo widget velocità/marcia</translation>
    </message>
    <message>
        <source>New %1</source>
        <translation>Nuovo %1</translation>
    </message>
    <message>
        <source>New Track widget</source>
        <translation>Nuovo widget tracciato</translation>
    </message>
    <message>
        <source>New Video Overlay</source>
        <translation>Nuovo video sovrapposto</translation>
    </message>
    <message>
        <source>Suspension</source>
        <translation>Sospensioni</translation>
    </message>
    <message>
        <source>Enter %1 name:</source>
        <translation>Inserire il nome di %1:</translation>
    </message>
    <message>
        <source>A graph with name %1 already exists, enter a different name</source>
        <translation>Esiste già un grafico di nome %1, inserire un nome diverso</translation>
    </message>
    <message>
        <source>Workspace configuration saved</source>
        <translation>Configurazione del workspace salvata</translation>
    </message>
    <message>
        <source>Error while saving layout configuration...</source>
        <translation>Errore nel salvataggio della configurazione dei layout...</translation>
    </message>
    <message>
        <source>Unable to get Graphic area</source>
        <translation>Impossibile ottenere l&apos;area grafica</translation>
    </message>
    <message>
        <source>No model set</source>
        <translation>Nessun modello impostato</translation>
    </message>
    <message>
        <source>Graph info error</source>
        <translation>Errore nelle informazioni del grafico</translation>
    </message>
    <message>
        <source>Unable to create graph %1</source>
        <translation>Impossibile creare il grafico %1</translation>
    </message>
    <message>
        <source>Unable to load gadget properties</source>
        <translation>Impossibile caricare le proprietà del widget</translation>
    </message>
    <message>
        <source>Unable to load properties</source>
        <translation>Impossibile caricare le proprietà</translation>
    </message>
    <message>
        <source>Load layout error...</source>
        <translation>Errore nel caricamento dei layout...</translation>
    </message>
    <message>
        <source>Unable to remove hierarchical item %1 from model</source>
        <translation>Impossibile rimuovere l&apos;elemento gerarchico %1 dal modello</translation>
    </message>
</context>
<context>
    <name>LayoutTabBar</name>
    <message>
        <source>Change Name</source>
        <translation>Cambia nome</translation>
    </message>
    <message>
        <source>Insert New Layout Name</source>
        <translation>Inserire il nuovo nome del layout</translation>
    </message>
    <message>
        <source>Change Name Error</source>
        <translation>Errore nel cambio di nome</translation>
    </message>
    <message>
        <source>A layout with name %1 already exists, enter a differet name</source>
        <translation>Esiste già un layout di nome %1, inserire un nome diverso</translation>
    </message>
</context>
<context>
    <name>LapViewer</name>
    <message>
        <source>Lap Viewer</source>
        <translation>Vista giri</translation>
    </message>
    <message>
        <source>Lap</source>
        <translation>Giro</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Tempo</translation>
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
        <source>Save</source>
        <translation>Salva</translation>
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
    <message>
        <source>Error while saving workspace %1</source>
        <translation>Errore durante il salvataggio del workspace %1</translation>
    </message>
    <message>
        <source>Orvane Telemetry User Manual</source>
        <translation>Manuale utente di Orvane Telemetry</translation>
    </message>
</context>
<context>
    <name>PropertyEditor</name>
    <message>
        <source>Name</source>
        <translation>Nome</translation>
    </message>
    <message>
        <source>Properties editor</source>
        <translation>Editor delle proprietà</translation>
    </message>
</context>
<context>
    <name>MetadataViewer</name>
    <message>
        <source>Lap Data</source>
        <translation>Lap Data</translation>
    </message>
    <message>
        <source>DRIVER</source>
        <translation>PILOTA</translation>
    </message>
    <message>
        <source>DATE</source>
        <translation>DATA</translation>
    </message>
    <message>
        <source>FILE</source>
        <translation>FILE</translation>
    </message>
    <message>
        <source>LAP</source>
        <translation>GIRO</translation>
    </message>
    <message>
        <source>&lt;Driver&gt;</source>
        <translation>&lt;Pilota&gt;</translation>
    </message>
    <message>
        <source>&lt;Date and Time&gt;</source>
        <translation>&lt;Data e ora&gt;</translation>
    </message>
    <message>
        <source>&lt;Car Model&gt;</source>
        <translation>&lt;Modello auto&gt;</translation>
    </message>
    <message>
        <source>&lt;File Name&gt;</source>
        <translation>&lt;Nome file&gt;</translation>
    </message>
    <message>
        <source>&lt;Lap number&gt;</source>
        <translation>&lt;Numero giro&gt;</translation>
    </message>
    <message>
        <source>Lap </source>
        <translation>Giro </translation>
    </message>
    <message>
        <source>Car: </source>
        <translation>Auto: </translation>
    </message>
    <message>
        <source>January</source>
        <translation>Gennaio</translation>
    </message>
    <message>
        <source>February</source>
        <translation>Febbraio</translation>
    </message>
    <message>
        <source>March</source>
        <translation>Marzo</translation>
    </message>
    <message>
        <source>April</source>
        <translation>Aprile</translation>
    </message>
    <message>
        <source>May</source>
        <translation>Maggio</translation>
    </message>
    <message>
        <source>June</source>
        <translation>Giugno</translation>
    </message>
    <message>
        <source>July</source>
        <translation>Luglio</translation>
    </message>
    <message>
        <source>August</source>
        <translation>Agosto</translation>
    </message>
    <message>
        <source>September</source>
        <translation>Settembre</translation>
    </message>
    <message>
        <source>October</source>
        <translation>Ottobre</translation>
    </message>
    <message>
        <source>November</source>
        <translation>Novembre</translation>
    </message>
    <message>
        <source>December</source>
        <translation>Dicembre</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Errore</translation>
    </message>
</context>
<context>
    <name>OpenArchiveDialog</name>
    <message>
        <source>Open Telemetry</source>
        <translation>Apri telemetria</translation>
    </message>
    <message>
        <source>Tracks Folder:</source>
        <translation>Cartella circuiti:</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Sfoglia</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>File name</source>
        <translation>Nome file</translation>
    </message>
    <message>
        <source>Weather</source>
        <translation>Meteo</translation>
    </message>
    <message>
        <source>Driver</source>
        <translation>Pilota</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Data e ora</translation>
    </message>
    <message>
        <source>Car Model</source>
        <translation>Modello auto</translation>
    </message>
    <message>
        <source>Laps/Invalid</source>
        <translation>Giri/Non validi</translation>
    </message>
    <message>
        <source>Best Lap #</source>
        <translation>Giro migliore n.</translation>
    </message>
    <message>
        <source>Select the tracks folder</source>
        <translation>Selezionare la cartella dei circuiti</translation>
    </message>
    <message>
        <source>File Error</source>
        <translation>Errore file</translation>
    </message>
    <message>
        <source>This file is not openable</source>
        <translation>Impossibile aprire questo file</translation>
    </message>
    <message>
        <source>January</source>
        <translation>Gennaio</translation>
    </message>
    <message>
        <source>February</source>
        <translation>Febbraio</translation>
    </message>
    <message>
        <source>March</source>
        <translation>Marzo</translation>
    </message>
    <message>
        <source>April</source>
        <translation>Aprile</translation>
    </message>
    <message>
        <source>May</source>
        <translation>Maggio</translation>
    </message>
    <message>
        <source>June</source>
        <translation>Giugno</translation>
    </message>
    <message>
        <source>July</source>
        <translation>Luglio</translation>
    </message>
    <message>
        <source>August</source>
        <translation>Agosto</translation>
    </message>
    <message>
        <source>September</source>
        <translation>Settembre</translation>
    </message>
    <message>
        <source>October</source>
        <translation>Ottobre</translation>
    </message>
    <message>
        <source>November</source>
        <translation>Novembre</translation>
    </message>
    <message>
        <source>December</source>
        <translation>Dicembre</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Errore</translation>
    </message>
</context>
<context>
    <name>ReferenceLapSelector</name>
    <message>
        <source>Reference Lap</source>
        <translation>Giro di riferimento</translation>
    </message>
    <message>
        <source> File name </source>
        <translation> Nome file </translation>
    </message>
    <message>
        <source> Total lap </source>
        <translation> Giri totali </translation>
    </message>
    <message>
        <source> Best lap </source>
        <translation> Giro migliore </translation>
    </message>
    <message>
        <source> Timestamp </source>
        <translation> Marca temporale </translation>
    </message>
    <message>
        <source> Driver </source>
        <translation> Pilota </translation>
    </message>
    <message>
        <source> Weather </source>
        <translation> Meteo </translation>
    </message>
    <message>
        <source> Time </source>
        <translation> Data e ora </translation>
    </message>
    <message>
        <source> Car Model </source>
        <translation> Modello auto </translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Cartella</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Errore</translation>
    </message>
    <message>
        <source>Invalid lap. Please select a valid lap and retry</source>
        <translation>Giro non valido. Selezionare un giro valido e riprovare</translation>
    </message>
    <message>
        <source>January</source>
        <translation>Gennaio</translation>
    </message>
    <message>
        <source>February</source>
        <translation>Febbraio</translation>
    </message>
    <message>
        <source>March</source>
        <translation>Marzo</translation>
    </message>
    <message>
        <source>April</source>
        <translation>Aprile</translation>
    </message>
    <message>
        <source>May</source>
        <translation>Maggio</translation>
    </message>
    <message>
        <source>June</source>
        <translation>Giugno</translation>
    </message>
    <message>
        <source>July</source>
        <translation>Luglio</translation>
    </message>
    <message>
        <source>August</source>
        <translation>Agosto</translation>
    </message>
    <message>
        <source>September</source>
        <translation>Settembre</translation>
    </message>
    <message>
        <source>October</source>
        <translation>Ottobre</translation>
    </message>
    <message>
        <source>November</source>
        <translation>Novembre</translation>
    </message>
    <message>
        <source>December</source>
        <translation>Dicembre</translation>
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
    <name>TimeTable</name>
    <message>
        <source>Time Table</source>
        <translation>Tabella tempi</translation>
    </message>
    <message>
        <source>FrozenTable</source>
        <translation>FrozenTable</translation>
    </message>
    <message>
        <source>LAP</source>
        <translation>GIRO</translation>
    </message>
    <message>
        <source>LAP TIME</source>
        <translation>TEMPO GIRO</translation>
    </message>
    <message>
        <source>Theoretical Lap</source>
        <translation>Giro teorico</translation>
    </message>
    <message>
        <source>Reference Lap</source>
        <translation>Riferimento</translation>
    </message>
</context>
<context>
    <name>TimeTableHeader</name>
    <message>
        <source>Time Table</source>
        <translation>Tabella tempi</translation>
    </message>
    <message>
        <source>Times</source>
        <translation>Tempi</translation>
    </message>
    <message>
        <source>Deltas</source>
        <translation>Delta</translation>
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
<context>
    <name>PlaybackControl</name>
    <message>
        <source>LAP</source>
        <translation>LAP</translation>
    </message>
    <message>
        <source>Lap</source>
        <translation>Giro</translation>
    </message>
    <message>
        <source>Lap selected</source>
        <translation>Giro selezionato</translation>
    </message>
    <message>
        <source>Prev workspace</source>
        <translation>Workspace precedente</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Tempo</translation>
    </message>
    <message>
        <source>Next workspace</source>
        <translation>Workspace successivo</translation>
    </message>
</context>
<context>
    <name>ColorTrackWidget</name>
    <message>
        <source>Rename</source>
        <translation>Rinomina</translation>
    </message>
    <message>
        <source>No Telemetry data loaded</source>
        <translation>Nessun dato di telemetria caricato</translation>
    </message>
    <message>
        <source>Enable Colors</source>
        <translation>Abilita colori</translation>
    </message>
    <message>
        <source>Color track error</source>
        <translation>Errore del tracciato colorato</translation>
    </message>
    <message>
        <source>Wrong channel number: the longitude, latitude and distance channels must be added to the color track</source>
        <translation>Numero di canali errato: al tracciato colorato vanno aggiunti i canali di longitudine, latitudine e distanza</translation>
    </message>
    <message>
        <source>A plot with name %1 already exists, enter a different name</source>
        <translation>Esiste già un grafico con nome %1, inserisci un nome diverso</translation>
    </message>
</context>
<context>
    <name>ColorTrackPlugin</name>
    <message>
        <source>Color track</source>
        <translation>Tracciato colorato</translation>
    </message>
    <message>
        <source>Create a color track</source>
        <translation>Crea un tracciato colorato</translation>
    </message>
</context>
<context>
    <name>MapWidget</name>
    <message>
        <source>No Telemetry data loaded</source>
        <translation>Nessun dato di telemetria caricato</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Rinomina</translation>
    </message>
    <message>
        <source>A plot with name %1 already exists, enter a different name</source>
        <translation>Esiste già un grafico con nome %1, inserisci un nome diverso</translation>
    </message>
    <message>
        <source>Map Widget Error</source>
        <translation>Errore della mappa</translation>
    </message>
    <message>
        <source>Wrong channel number: two channels must be added to map widget</source>
        <translation>Numero di canali errato: alla mappa vanno aggiunti due canali</translation>
    </message>
</context>
<context>
    <name>MapWidgetPlugin</name>
    <message>
        <source>Map</source>
        <translation>Mappa</translation>
    </message>
    <message>
        <source>Create a new Map widget</source>
        <translation>Crea una nuova mappa</translation>
    </message>
</context>
<context>
    <name>TrackWidgetWindow</name>
    <message>
        <source>Track Editor</source>
        <translation>Editor del tracciato</translation>
    </message>
    <message>
        <source>Swap direction of travel</source>
        <translation>Inverti il senso di marcia</translation>
    </message>
    <message>
        <source>Track name</source>
        <translation>Nome del tracciato</translation>
    </message>
    <message>
        <source>Move start/finish line</source>
        <translation>Sposta la linea di partenza/arrivo</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Nuovo</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>Sposta</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Elimina</translation>
    </message>
    <message>
        <source>Sector markers</source>
        <translation>Marcatori di settore</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>&amp;Apri</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Salva</translation>
    </message>
    <message>
        <source>&amp;Exit</source>
        <translation>&amp;Esci</translation>
    </message>
    <message>
        <source>Sa&amp;ve as...</source>
        <translation>Sal&amp;va come...</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>Track editor</source>
        <translation>Editor del tracciato</translation>
    </message>
    <message>
        <source>The track file cannot be opened</source>
        <translation>Il file del tracciato non può essere aperto</translation>
    </message>
    <message>
        <source>The track file cannot be saved</source>
        <translation>Il file del tracciato non può essere salvato</translation>
    </message>
    <message>
        <source>Open track</source>
        <translation>Apri tracciato</translation>
    </message>
    <message>
        <source>Track file (*.gpx)</source>
        <translation>File del tracciato (*.gpx)</translation>
    </message>
    <message>
        <source>Save track</source>
        <translation>Salva tracciato</translation>
    </message>
</context>
<context>
    <name>MarkerListWidget</name>
    <message>
        <source>Split time %1</source>
        <translation>Intertempo %1</translation>
    </message>
</context>
<context>
    <name>TrackWidgetPlugin</name>
    <message>
        <source>Track editor</source>
        <translation>Editor del tracciato</translation>
    </message>
    <message>
        <source>Create a new track editor</source>
        <translation>Crea un nuovo editor del tracciato</translation>
    </message>
</context>
<context>
    <name>GWidget</name>
    <message>
        <source>Rename</source>
        <translation>Rinomina</translation>
    </message>
    <message>
        <source>Plot</source>
        <translation>Grafico</translation>
    </message>
    <message>
        <source>Envelope</source>
        <translation>Inviluppo</translation>
    </message>
    <message>
        <source>GForce rename</source>
        <translation>Rinomina forza G</translation>
    </message>
    <message>
        <source>G Force Widget Error</source>
        <translation>Errore widget G Force</translation>
    </message>
    <message>
        <source>Wrong channel number: %1 channels must be added to G Force widget</source>
        <translation>Numero di canali errato: %1 canali devono essere aggiunti al widget G Force</translation>
    </message>
    <message>
        <source>Change name</source>
        <translation>Cambia nome</translation>
    </message>
    <message>
        <source>Enter new name:</source>
        <translation>Inserire il nuovo nome:</translation>
    </message>
    <message>
        <source>A plot with name %1 already exists, enter a different name</source>
        <translation>Un grafico con nome %1 esiste già, inserire un nome diverso</translation>
    </message>
</context>
<context>
    <name>Widget_Car_Status</name>
    <message>
        <source>Car Status Widget Error</source>
        <translation>Errore widget Car Status</translation>
    </message>
    <message>
        <source>Wrong channel number: %1 channels must be added to Car Status widget</source>
        <translation>Numero di canali errato: %1 canali devono essere aggiunti al widget Car Status</translation>
    </message>
</context>
<context>
    <name>Widget_SpeedGearOrvane</name>
    <message>
        <source>Speed Widget Error</source>
        <translation>Errore widget Speed</translation>
    </message>
    <message>
        <source>Wrong channel number: %1 channels must be added to Speed widget</source>
        <translation>Numero di canali errato: %1 canali devono essere aggiunti al widget Speed</translation>
    </message>
</context>
<context>
    <name>Widget_Trimdial</name>
    <message>
        <source>Trimdial Widget Error</source>
        <translation>Errore widget Trimdial</translation>
    </message>
    <message>
        <source>Wrong channel number: %1 channels must be added to Trimdial widget</source>
        <translation>Numero di canali errato: %1 canali devono essere aggiunti al widget Trimdial</translation>
    </message>
</context>
<context>
    <name>Widget_VPI</name>
    <message>
        <source>VPI Widget Error</source>
        <translation>Errore widget VPI</translation>
    </message>
    <message>
        <source>Wrong channel number: %1 channels must be added to VPI widget</source>
        <translation>Numero di canali errato: %1 canali devono essere aggiunti al widget VPI</translation>
    </message>
</context>
<context>
    <name>Widget_gaugeOrvane</name>
    <message>
        <source>Gauge Widget Error</source>
        <translation>Errore widget Gauge</translation>
    </message>
    <message>
        <source>Wrong channel number: %1 channels must be added to gauge widget</source>
        <translation>Numero di canali errato: %1 canali devono essere aggiunti al widget gauge</translation>
    </message>
</context>
<context>
    <name>Widget_pitchOrvane</name>
    <message>
        <source>Pitch Widget Error</source>
        <translation>Errore widget Pitch</translation>
    </message>
    <message>
        <source>Wrong channel number: %1 channels must be added to Pitch widget</source>
        <translation>Numero di canali errato: %1 canali devono essere aggiunti al widget Pitch</translation>
    </message>
</context>
<context>
    <name>Widget_rollOrvane</name>
    <message>
        <source>Roll Widget Error</source>
        <translation>Errore widget Roll</translation>
    </message>
    <message>
        <source>Wrong channel number: %1 channels must be added to Roll widget</source>
        <translation>Numero di canali errato: %1 canali devono essere aggiunti al widget Roll</translation>
    </message>
</context>
<context>
    <name>Widget_powerOrvane</name>
    <message>
        <source>NORMAL</source>
        <translation>NORMALE</translation>
    </message>
    <message>
        <source>SPORT</source>
        <translation>SPORT</translation>
    </message>
    <message>
        <source>TRACK</source>
        <translation>PISTA</translation>
    </message>
    <message>
        <source>Handling Widget Error</source>
        <translation>Errore widget Handling</translation>
    </message>
    <message>
        <source>Wrong channel number: %1 channels must be added to Handling widget</source>
        <translation>Numero di canali errato: %1 canali devono essere aggiunti al widget Handling</translation>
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
        <translation>ASSETTO</translation>
    </message>
    <message>
        <source>POWERTRAIN</source>
        <translation>MOTORE</translation>
    </message>
</context>
<context>
    <name>Widget_rpmOrvane</name>
    <message>
        <source>RPM and Gear Widget Error</source>
        <translation>Errore widget RPM and Gear</translation>
    </message>
    <message>
        <source>Wrong channel number: %1 channels must be added to RPM and Gear widget</source>
        <translation>Numero di canali errato: %1 canali devono essere aggiunti al widget RPM and Gear</translation>
    </message>
</context>
<context>
    <name>Widget_steeringOrvane</name>
    <message>
        <source>Steering Wheel Widget Error</source>
        <translation>Errore widget Steering Wheel</translation>
    </message>
    <message>
        <source>Wrong channel number: %1 channels must be added to Steering Wheel widget</source>
        <translation>Numero di canali errato: %1 canali devono essere aggiunti al widget Steering Wheel</translation>
    </message>
</context>
<context>
    <name>widget_suspensionOrvane</name>
    <message>
        <source>Suspension Widget Error</source>
        <translation>Errore widget Suspension</translation>
    </message>
    <message>
        <source>Wrong channel number: %1 channels must be added to suspension widget</source>
        <translation>Numero di canali errato: %1 canali devono essere aggiunti al widget suspension</translation>
    </message>
</context>
<context>
    <name>SpeedGearPlugin</name>
    <message>
        <source>Speed and Gear</source>
        <translation>Velocità e marcia</translation>
    </message>
    <message>
        <source>New Speed/Gear widget</source>
        <translation>Nuovo widget velocità/marcia</translation>
    </message>
</context>
<context>
    <name>GForcePlugin</name>
    <message>
        <source>G Force</source>
        <translation>Forza G</translation>
    </message>
    <message>
        <source>New G Force widget</source>
        <translation>Nuovo widget forza G</translation>
    </message>
</context>
<context>
    <name>rpmPlugin</name>
    <message>
        <source>RPM</source>
        <translation>Giri motore</translation>
    </message>
    <message>
        <source>Create a new rpm widget</source>
        <translation>Crea un nuovo widget giri motore</translation>
    </message>
</context>
<context>
    <name>PowertrainPlugin</name>
    <message>
        <source>Handling</source>
        <translation>Assetto</translation>
    </message>
    <message>
        <source>New handling widget</source>
        <translation>Nuovo widget assetto</translation>
    </message>
</context>
<context>
    <name>SteeringPlugin</name>
    <message>
        <source>Steering wheel</source>
        <translation>Volante</translation>
    </message>
    <message>
        <source>New Steering Wheel widget</source>
        <translation>Nuovo widget volante</translation>
    </message>
</context>
<context>
    <name>PitchPlugin</name>
    <message>
        <source>Pitch</source>
        <translation>Beccheggio</translation>
    </message>
    <message>
        <source>New Pitch widget</source>
        <translation>Nuovo widget beccheggio</translation>
    </message>
</context>
<context>
    <name>RollPlugin</name>
    <message>
        <source>Roll</source>
        <translation>Rollio</translation>
    </message>
    <message>
        <source>New Roll widget</source>
        <translation>Nuovo widget rollio</translation>
    </message>
</context>
<context>
    <name>SuspensionPlugin</name>
    <message>
        <source>Suspension</source>
        <translation>Sospensioni</translation>
    </message>
    <message>
        <source>New Suspension widget</source>
        <translation>Nuovo widget sospensioni</translation>
    </message>
</context>
<context>
    <name>GaugePlugin</name>
    <message>
        <source>Gauges</source>
        <translation>Indicatori</translation>
    </message>
    <message>
        <source>New gauges widget</source>
        <translation>Nuovo widget indicatori</translation>
    </message>
</context>
<context>
    <name>CarStatusPlugin</name>
    <message>
        <source>Car Status</source>
        <translation>Stato vettura</translation>
    </message>
    <message>
        <source>Create a new Car Status widget</source>
        <translation>Crea un nuovo widget stato vettura</translation>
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
        <translation>Crea un nuovo widget Trimdial</translation>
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
        <translation>Crea un nuovo widget VPI</translation>
    </message>
</context>
<context>
    <name>QwtPlotExt</name>
    <message>
        <source>Graph Mode</source>
        <translation>Modalità grafico</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Rimuovi</translation>
    </message>
    <message>
        <source>Representation</source>
        <translation>Rappresentazione</translation>
    </message>
    <message>
        <source>GraphRename</source>
        <translation>Rinomina</translation>
    </message>
    <message>
        <source>GraphProperties</source>
        <translation>Proprietà</translation>
    </message>
    <message>
        <source>GraphParallel</source>
        <translation>Parallelo</translation>
    </message>
    <message>
        <source>GraphOverlay</source>
        <translation>Sovrapposto</translation>
    </message>
    <message>
        <source>Compare</source>
        <translation>Confronta</translation>
    </message>
    <message>
        <source>Current Lap VS Reference Lap</source>
        <translation>Giro corrente VS giro di riferimento</translation>
    </message>
    <message>
        <source>Reference Lap</source>
        <translation>Giro di riferimento</translation>
    </message>
    <message>
        <source>Current Lap</source>
        <translation>Giro corrente</translation>
    </message>
    <message>
        <source>A plot with name %1 already exists, enter a different name</source>
        <translation>Esiste già un grafico di nome %1, inserisci un nome diverso</translation>
    </message>
</context>
<context>
    <name>Plot1D</name>
    <message>
        <source>Timestamp: </source>
        <translation>Tempo: </translation>
    </message>
    <message>
        <source>Distance [m]</source>
        <translation>Distanza [m]</translation>
    </message>
    <message>
        <source>Distance: </source>
        <translation>Distanza: </translation>
    </message>
    <message>
        <source>GraphRename</source>
        <translation>Rinomina</translation>
    </message>
    <message>
        <source>GraphProperties</source>
        <translation>Proprietà</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Rimuovi</translation>
    </message>
    <message>
        <source>Graph Mode</source>
        <translation>Modalità grafico</translation>
    </message>
    <message>
        <source>GraphParallel</source>
        <translation>Parallelo</translation>
    </message>
    <message>
        <source>GraphOverlay</source>
        <translation>Sovrapposto</translation>
    </message>
    <message>
        <source>GraphXAxisType</source>
        <translation>Asse X</translation>
    </message>
    <message>
        <source>GraphTimestamp</source>
        <translation>Tempo</translation>
    </message>
    <message>
        <source>GraphDistance</source>
        <translation>Distanza</translation>
    </message>
</context>
<context>
    <name>Plot1DPlugin</name>
    <message>
        <source>Plot</source>
        <translation>Grafico</translation>
    </message>
    <message>
        <source>New Plot</source>
        <translation>Nuovo grafico</translation>
    </message>
</context>
<context>
    <name>Plot2D</name>
    <message>
        <source>Plot has already one curve</source>
        <translation>Il grafico ha già una curva</translation>
    </message>
    <message>
        <source>GraphRename</source>
        <translation>Rinomina</translation>
    </message>
    <message>
        <source>GraphProperties</source>
        <translation>Proprietà</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Rimuovi</translation>
    </message>
</context>
<context>
    <name>PlotPropertyEditor</name>
    <message>
        <source>Properties</source>
        <translation>Proprietà</translation>
    </message>
</context>
<context>
    <name>ScatterPlotPlugin</name>
    <message>
        <source>Scatter Plot</source>
        <translation>Grafico a dispersione</translation>
    </message>
    <message>
        <source>New Scatter Plot</source>
        <translation>Nuovo grafico a dispersione</translation>
    </message>
</context>
<context>
    <name>DiffTimePlot</name>
    <message>
        <source>Channel %1 with id %2 already present in the plot</source>
        <translation>Canale %1 con id %2 già presente nel grafico</translation>
    </message>
    <message>
        <source>GraphRename</source>
        <translation>Rinomina</translation>
    </message>
    <message>
        <source>GraphProperties</source>
        <translation>Proprietà</translation>
    </message>
</context>
<context>
    <name>DiffTimePlugin</name>
    <message>
        <source>Delta</source>
        <translation>Delta</translation>
    </message>
    <message>
        <source>New Delta plot</source>
        <translation>Nuovo grafico Delta</translation>
    </message>
</context>
<context>
    <name>VideoPlugin</name>
    <message>
        <source>Video player</source>
        <translation>Lettore video</translation>
    </message>
    <message>
        <source>Create a new Video player widget</source>
        <translation>Crea un nuovo lettore video</translation>
    </message>
</context>
<context>
    <name>VideoWidget</name>
    <message>
        <source>Video player error</source>
        <translation>Errore del lettore video</translation>
    </message>
    <message>
        <source>The video player cannot be started: the application&apos;s port is in use (%1).</source>
        <translation>Il lettore video non può essere avviato: la porta dell&apos;applicazione è in uso (%1).</translation>
    </message>
    <message>
        <source>The video player cannot be started: %1 cannot be run.</source>
        <translation>Il lettore video non può essere avviato: impossibile eseguire %1.</translation>
    </message>
</context>
<context>
    <name>VideoOverlayTopBar</name>
    <message>
        <source>Sun</source>
        <translation>Sole</translation>
    </message>
    <message>
        <source>Clouds</source>
        <translation>Nuvoloso</translation>
    </message>
    <message>
        <source>Rain</source>
        <translation>Pioggia</translation>
    </message>
    <message>
        <source>Heavy rain</source>
        <translation>Pioggia forte</translation>
    </message>
    <message>
        <source>Snow</source>
        <translation>Neve</translation>
    </message>
</context>
<context>
    <name>VideoOverlayPlugin</name>
    <message>
        <source>Overlaid Video player</source>
        <translation>Lettore video sovrapposto</translation>
    </message>
    <message>
        <source>Create a new Overlay Video player widget</source>
        <translation>Crea un nuovo lettore video con sovrapposizione</translation>
    </message>
</context>
<context>
    <name>VideoWidgetOverlay</name>
    <message>
        <source>Overlay video widget Error</source>
        <translation>Errore del lettore video sovrapposto</translation>
    </message>
    <message>
        <source>The overlay video widget needs exactly %1 channels.</source>
        <translation>Il lettore video sovrapposto richiede esattamente %1 canali.</translation>
    </message>
    <message>
        <source>Track editor</source>
        <translation>Editor del tracciato</translation>
    </message>
    <message>
        <source>The track file cannot be opened</source>
        <translation>Il file del tracciato non può essere aperto</translation>
    </message>
</context>
<context>
    <name>LayoutStore</name>
    <message>
        <source>the name is empty</source>
        <translation>il nome è vuoto</translation>
    </message>
    <message>
        <source>the name is too long</source>
        <translation>il nome è troppo lungo</translation>
    </message>
    <message>
        <source>the name holds a NUL byte</source>
        <translation>il nome contiene un byte NUL</translation>
    </message>
    <message>
        <source>Unable to get graph item</source>
        <translation>Impossibile ottenere l&apos;elemento del grafico</translation>
    </message>
    <message>
        <source>Unable to set/create record layout/subWindow/type</source>
        <translation>Impossibile impostare/creare il record layout/subWindow/type</translation>
    </message>
    <message>
        <source>Unable to save gadget properties</source>
        <translation>Impossibile salvare le proprietà del widget</translation>
    </message>
    <message>
        <source>Invalid channel path</source>
        <translation>Percorso del canale non valido</translation>
    </message>
    <message>
        <source>unable to create the record: path</source>
        <translation>impossibile creare il record: path</translation>
    </message>
    <message>
        <source>unable to create the record: KWTR_Message</source>
        <translation>impossibile creare il record: KWTR_Message</translation>
    </message>
    <message>
        <source>unable to create the record: KWTR_Signal</source>
        <translation>impossibile creare il record: KWTR_Signal</translation>
    </message>
    <message>
        <source>Unable to save channel properties</source>
        <translation>Impossibile salvare le proprietà del canale</translation>
    </message>
    <message>
        <source>Unable to save layout manager properties</source>
        <translation>Impossibile salvare le proprietà del gestore dei layout</translation>
    </message>
    <message>
        <source>Unable to get Layout Item</source>
        <translation>Impossibile ottenere l&apos;elemento del layout</translation>
    </message>
    <message>
        <source>Unable to get graph layout item reference</source>
        <translation>Impossibile ottenere il riferimento al layout del grafico</translation>
    </message>
    <message>
        <source>Unable to save graph properties</source>
        <translation>Impossibile salvare le proprietà del grafico</translation>
    </message>
    <message>
        <source>Unable to get workspace reference</source>
        <translation>Impossibile ottenere il riferimento al workspace</translation>
    </message>
    <message>
        <source>Unable to get user data item</source>
        <translation>Impossibile ottenere l&apos;elemento dei dati utente</translation>
    </message>
    <message>
        <source>No workspace loaded</source>
        <translation>Nessun workspace caricato</translation>
    </message>
    <message>
        <source>No saved graph at %1</source>
        <translation>Nessun grafico salvato in %1</translation>
    </message>
    <message>
        <source>No model set</source>
        <translation>Nessun modello impostato</translation>
    </message>
    <message>
        <source>No workspace open</source>
        <translation>Nessun workspace aperto</translation>
    </message>
    <message>
        <source>Unable to get Layout Info Item</source>
        <translation>Impossibile ottenere le informazioni del layout</translation>
    </message>
    <message>
        <source>Unable to get Graph Info Item</source>
        <translation>Impossibile ottenere le informazioni del grafico</translation>
    </message>
    <message>
        <source>Unable to replace the saved layouts</source>
        <translation>Impossibile sostituire i layout salvati</translation>
    </message>
    <message>
        <source>Unable to write the workspace file</source>
        <translation>Impossibile scrivere il file del workspace</translation>
    </message>
    <message>
        <source>%1 left out: %2</source>
        <translation>%1 escluso: %2</translation>
    </message>
    <message>
        <source>%1 records, more than %2</source>
        <translation>%1 record, più di %2</translation>
    </message>
    <message>
        <source>%1, record %2</source>
        <translation>%1, record %2</translation>
    </message>
    <message>
        <source>the key is empty or too long</source>
        <translation>la chiave è vuota o troppo lunga</translation>
    </message>
    <message>
        <source>%1, record &quot;%2&quot;</source>
        <translation>%1, record &quot;%2&quot;</translation>
    </message>
    <message>
        <source>the value is not a text</source>
        <translation>il valore non è un testo</translation>
    </message>
    <message>
        <source>kind %1 where %2 is expected</source>
        <translation>tipo %1 dove è atteso %2</translation>
    </message>
    <message>
        <source>%1: items after the first %2</source>
        <translation>%1: elementi oltre i primi %2</translation>
    </message>
    <message>
        <source>%1 items, more than %2</source>
        <translation>%1 elementi, più di %2</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not an integer from %2 to %3</source>
        <translation>&quot;%1&quot; non è un intero da %2 a %3</translation>
    </message>
    <message>
        <source>no &quot;path&quot;</source>
        <translation>nessun &quot;path&quot;</translation>
    </message>
    <message>
        <source>no known &quot;KWTR_Signal&quot;</source>
        <translation>nessun &quot;KWTR_Signal&quot; noto</translation>
    </message>
    <message>
        <source>no known &quot;KWTR_Message&quot;</source>
        <translation>nessun &quot;KWTR_Message&quot; noto</translation>
    </message>
    <message>
        <source>&quot;type&quot; names no gadget kind</source>
        <translation>&quot;type&quot; non indica alcun tipo di widget</translation>
    </message>
</context>
<context>
    <name>ImportWindow</name>
    <message>
        <source>Import files</source>
        <translation>Importa file</translation>
    </message>
    <message>
        <source>Open imported archive</source>
        <translation>Apri l&apos;archivio importato</translation>
    </message>
    <message>
        <source>Create new workspace</source>
        <translation>Crea un nuovo workspace</translation>
    </message>
    <message>
        <source>Current workspace</source>
        <translation>Workspace corrente</translation>
    </message>
    <message>
        <source>Open existing workspace</source>
        <translation>Apri un workspace esistente</translation>
    </message>
    <message>
        <source>Source file:</source>
        <translation>File sorgente:</translation>
    </message>
    <message>
        <source>Archive destination file:</source>
        <translation>File archivio di destinazione:</translation>
    </message>
    <message>
        <source>Workspace destination file:</source>
        <translation>File workspace di destinazione:</translation>
    </message>
    <message>
        <source>Choose File to Import</source>
        <translation>Scegli il file da importare</translation>
    </message>
    <message>
        <source>Choose archive name</source>
        <translation>Scegli il nome dell&apos;archivio</translation>
    </message>
    <message>
        <source>hdf5 archive (*.hdf5)</source>
        <translation>Archivio hdf5 (*.hdf5)</translation>
    </message>
    <message>
        <source>Choose workspace name</source>
        <translation>Scegli il nome del workspace</translation>
    </message>
    <message>
        <source>qZD Workspace (*.wks)</source>
        <translation>Workspace qZD (*.wks)</translation>
    </message>
</context>
<context>
    <name>ExportWindow</name>
    <message>
        <source>CSV Export</source>
        <translation>Esportazione CSV</translation>
    </message>
    <message>
        <source>Workspace is not defined (NULL)</source>
        <translation>Workspace non definito (NULL)</translation>
    </message>
    <message>
        <source>;</source>
        <translation>;</translation>
    </message>
    <message>
        <source>Linear interpolation</source>
        <translation>Interpolazione lineare</translation>
    </message>
    <message>
        <source>Zero order holder</source>
        <translation>Mantenimento di ordine zero</translation>
    </message>
    <message>
        <source>Export file</source>
        <translation>File di esportazione</translation>
    </message>
    <message>
        <source>Archive</source>
        <translation>Archivio</translation>
    </message>
    <message>
        <source>Group</source>
        <translation>Gruppo</translation>
    </message>
    <message>
        <source>Insert heading</source>
        <translation>Inserisci intestazione</translation>
    </message>
    <message>
        <source>Output sample rate</source>
        <translation>Frequenza di campionamento in uscita</translation>
    </message>
    <message>
        <source>Separator</source>
        <translation>Separatore</translation>
    </message>
    <message>
        <source>Convert sample to float</source>
        <translation>Converti i campioni in virgola mobile</translation>
    </message>
    <message>
        <source>Interpolation mode</source>
        <translation>Modalità di interpolazione</translation>
    </message>
    <message>
        <source>Maximum available rate</source>
        <translation>Massima frequenza disponibile</translation>
    </message>
    <message>
        <source>Choose export filename</source>
        <translation>Scegli il nome del file di esportazione</translation>
    </message>
    <message>
        <source>CSV Comma Separated Values (*.csv)</source>
        <translation>CSV valori separati da virgola (*.csv)</translation>
    </message>
</context>
<context>
    <name>CsvImportOpt</name>
    <message>
        <source>CSV Import Options</source>
        <translation>Opzioni di importazione CSV</translation>
    </message>
    <message>
        <source>CSV has heading</source>
        <translation>Il CSV ha un&apos;intestazione</translation>
    </message>
    <message>
        <source>Separator</source>
        <translation>Separatore</translation>
    </message>
    <message>
        <source>Timestamp column</source>
        <translation>Colonna del tempo</translation>
    </message>
    <message>
        <source>Sample rate</source>
        <translation>Frequenza di campionamento</translation>
    </message>
    <message>
        <source>Time scale</source>
        <translation>Scala dei tempi</translation>
    </message>
    <message>
        <source>Data Type</source>
        <translation>Tipo di dato</translation>
    </message>
    <message>
        <source>CSV file preview:</source>
        <translation>Anteprima del file CSV:</translation>
    </message>
    <message>
        <source>Not present</source>
        <translation>Assente</translation>
    </message>
    <message>
        <source>Column %1</source>
        <translation>Colonna %1</translation>
    </message>
    <message>
        <source>This file is not offered for import: its first line is longer than %1 MiB, more than any CSV heading.</source>
        <translation>Questo file non viene proposto per l&apos;importazione: la sua prima riga supera %1 MiB, più di qualsiasi intestazione CSV.</translation>
    </message>
</context>
</TS>
