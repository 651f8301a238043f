// Every page module, in the order the page loads them: main.js imports this list before it runs
// the start-up, so each module has run (and handed over what it provides) by then. `MODULES` holds
// their namespaces, for the page's tests, which load the same list.
import * as coreModule from './core/index.js';
import * as bridgeModule from './bridge.js';
import * as blocksModule from './model/blocks.js';
import * as macrosModule from './model/macros.js';
import * as editingModule from './model/editing.js';
import * as projectPathsModule from './model/project-paths.js';
import * as documentModule from './documents/document.js';
import * as hostCallsModule from './documents/host-calls.js';
import * as noticesModule from './documents/notices.js';
import * as editorModesModule from './documents/editor-modes.js';
import * as viewsModule from './documents/views.js';
import * as assetsModule from './documents/assets.js';
import * as tabListModule from './documents/tab-list.js';
import * as documentsLanguageModule from './documents/language.js';
import * as documentsSettingsModule from './documents/settings.js';
import * as documentsAppVersionModule from './documents/app-version.js';
import * as shellI18nModule from './shell/i18n.js';
import * as modelConstPickerModule from './model/const-picker.js';
import * as asmAutostartModule from './asm/autostart.js';
import * as asmPageInputModule from './asm/page-input.js';
import * as asmMemoryMapModule from './asm/memory-map.js';
import * as exportDialogsModule from './export/dialogs.js';
import * as exportCrtModule from './export/crt.js';
import * as exportSidecarsModule from './export/sidecars.js';
import * as exportRunPrgModule from './export/run-prg.js';
import * as exportRunModule from './export/run.js';
import * as exportD64DialogModule from './export/d64-dialog.js';
import * as exportUltimateModule from './export/ultimate.js';
import * as documentsWindowTitleModule from './documents/window-title.js';
import * as documentsSnapshotStoreModule from './documents/snapshot-store.js';
import * as documentsSaveLoadModule from './documents/save-load.js';
import * as documentsTabsModule from './documents/tabs.js';
import * as documentsHistoryModule from './documents/history.js';
import * as documentsSnapshotsModule from './documents/snapshots.js';
import * as documentsRecoveryModule from './documents/recovery.js';
import * as documentsProjectModule from './documents/project.js';
import * as documentsSymbolsModule from './documents/symbols.js';
import * as expertSyncModule from './expert/sync.js';
import * as expertExportModule from './expert/export.js';
import * as expertModeModule from './expert/mode.js';
import * as expertEditorModule from './expert/editor.js';
import * as expertFoldingModule from './expert/folding.js';
import * as expertHighlightModule from './expert/highlight.js';
import * as expertFindModule from './expert/find.js';
import * as expertFormatterModule from './expert/formatter.js';
import * as expertBuildInfoModule from './expert/build-info.js';
import * as expertAutocompleteModule from './expert/autocomplete.js';
import * as expertMinimapModule from './expert/minimap.js';
import * as expertAsmFilesModule from './expert/asm-files.js';
import * as quendelPanelStateModule from './quendel/panel-state.js';
import * as quendelBuildModule from './quendel/build.js';
import * as quendelRunModule from './quendel/run.js';
import * as quendelFilesModule from './quendel/files.js';
import * as quendelLanguageModule from './quendel/language.js';
import * as quendelCommandHelpModule from './quendel/command-help.js';
import * as quendelViewsModule from './quendel/views.js';
import * as quendelProjectModule from './quendel/project.js';
import * as quendelPanelModule from './quendel/panel.js';
import * as editorCaptionsModule from './editor/captions.js';
import * as documentsIconsModule from './documents/icons.js';
import * as editorTooltipsModule from './editor/tooltips.js';
import * as editorDialogsModule from './editor/dialogs.js';
import * as editorControlTargetsModule from './editor/control-targets.js';
import * as editorToggleButtonsModule from './editor/toggle-buttons.js';
import * as editorShellActionsModule from './editor/shell-actions.js';
import * as editorLabelPickerModule from './editor/label-picker.js';
import * as editorFieldInputsModule from './editor/field-inputs.js';
import * as editorFieldsModule from './editor/fields.js';
import * as editorAssetCardsModule from './editor/asset-cards.js';
import * as editorCardElementsModule from './editor/card-elements.js';
import * as editorCardsModule from './editor/cards.js';
import * as editorRegionsModule from './editor/regions.js';
import * as editorContextMenuModule from './editor/context-menu.js';
import * as editorPaletteModule from './editor/palette.js';
import * as editorPaletteExtrasModule from './editor/palette-extras.js';
import * as editorOutputViewsModule from './editor/output-views.js';
import * as editorListingModule from './editor/listing.js';
import * as editorMonitorModule from './editor/monitor.js';
import * as graphicsPaletteModule from './graphics/palette.js';
import * as graphicsGlyphsModule from './graphics/glyphs.js';
import * as graphicsToolDialogModule from './graphics/tool-dialog.js';
import * as graphicsBinContainerModule from './graphics/bin-container.js';
import * as graphicsCharacterEditorModule from './graphics/character-editor.js';
import * as graphicsCharsetEditorModule from './graphics/charset-editor.js';
import * as graphicsMapEditorModule from './graphics/map-editor.js';
import * as graphicsPictureImportModule from './graphics/picture-import.js';
import * as graphicsBitmapEditorModule from './graphics/bitmap-editor.js';
import * as graphicsSpriteEditorModule from './graphics/sprite-editor.js';
import * as soundSongModule from './sound/song.js';
import * as soundSidPlayerModule from './sound/sid-player.js';
import * as soundPlaybackModule from './sound/playback.js';
import * as soundTrackerModule from './sound/tracker.js';
import * as soundCurvesModule from './sound/curves.js';
import * as samplesSamplesModule from './samples/samples.js';
import * as shellUiSettingsModule from './shell/ui-settings.js';
import * as shellThemeModule from './shell/theme.js';
import * as shellWiringModule from './shell/wiring.js';
import * as shellZoomModule from './shell/zoom.js';
import * as shellTranslateModule from './shell/translate.js';
import * as shellToolSettingsModule from './shell/tool-settings.js';
import * as shellSplashModule from './shell/splash.js';
import * as shellExpertPanelModule from './shell/expert-panel.js';
import * as shellAppExitModule from './shell/app-exit.js';
import * as tutorialsDataModule from './tutorials/data.js';
import * as tutorialsDialogModule from './tutorials/dialog.js';
import * as tutorialsTourModule from './tutorials/tour.js';
import * as shellNotBuiltModule from './shell/not-built.js';
import * as shellStartupModule from './shell/startup.js';

export const MODULES = [
  coreModule, bridgeModule, blocksModule, macrosModule, editingModule, projectPathsModule, documentModule,
  hostCallsModule, noticesModule, editorModesModule, viewsModule, assetsModule, tabListModule,
  documentsLanguageModule, documentsSettingsModule, documentsAppVersionModule, shellI18nModule,
  modelConstPickerModule, asmAutostartModule, asmPageInputModule, asmMemoryMapModule, exportDialogsModule, exportCrtModule,
  exportSidecarsModule, exportRunPrgModule, exportRunModule, exportD64DialogModule, exportUltimateModule, documentsWindowTitleModule, documentsSnapshotStoreModule,
  documentsSaveLoadModule, documentsTabsModule, documentsHistoryModule, documentsSnapshotsModule,
  documentsRecoveryModule, documentsProjectModule, documentsSymbolsModule, expertSyncModule,
  expertExportModule, expertModeModule, expertEditorModule, expertFoldingModule, expertHighlightModule,
  expertFindModule, expertFormatterModule, expertBuildInfoModule, expertAutocompleteModule,
  expertMinimapModule, expertAsmFilesModule, quendelPanelStateModule, quendelBuildModule, quendelRunModule, quendelFilesModule,
  quendelLanguageModule, quendelCommandHelpModule, quendelViewsModule, quendelProjectModule,
  quendelPanelModule, editorCaptionsModule, documentsIconsModule, editorTooltipsModule, editorDialogsModule,
  editorControlTargetsModule, editorToggleButtonsModule, editorShellActionsModule, editorLabelPickerModule, editorFieldInputsModule, editorFieldsModule,
  editorAssetCardsModule, editorCardElementsModule, editorCardsModule, editorRegionsModule, editorContextMenuModule,
  editorPaletteModule, editorPaletteExtrasModule, editorOutputViewsModule, editorListingModule,
  editorMonitorModule, graphicsPaletteModule, graphicsGlyphsModule, graphicsToolDialogModule,
  graphicsBinContainerModule, graphicsCharacterEditorModule, graphicsCharsetEditorModule,
  graphicsMapEditorModule, graphicsPictureImportModule, graphicsBitmapEditorModule,
  graphicsSpriteEditorModule, soundSongModule, soundSidPlayerModule, soundPlaybackModule, soundTrackerModule,
  soundCurvesModule, samplesSamplesModule, shellUiSettingsModule, shellThemeModule, shellWiringModule, shellZoomModule, shellTranslateModule,
  shellToolSettingsModule, shellSplashModule, shellExpertPanelModule, shellAppExitModule,
  tutorialsDataModule, tutorialsDialogModule, tutorialsTourModule, shellNotBuiltModule, shellStartupModule,
];
