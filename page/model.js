// The page's copy of the settings vocabulary, the pure tables every surface shares and the functions
// that make any settings value safe to render. Pure code: no document, no window, no commands.
// Each domain lives in its own module under model/; the rest of the page imports this index only.

export { cutCodePoints, errorText } from "./model/values.js";
export {
  DEFAULT_SETTINGS,
  MODES,
  defaultSettings,
  normalizeBindings,
  normalizeSettings,
} from "./model/settings.js";
export { formEdits, formPatch, interactionModeCopy, sliderSetting } from "./model/settings-form.js";
export {
  BASE_GEOMETRY,
  DEFAULT_SKIN,
  SKINS,
  SKIN_CATEGORIES,
  SKIN_IDS,
  skinTagline,
} from "./model/skins.js";
export {
  CUSTOM_GESTURE_MAX,
  CUSTOM_ID,
  GESTURE_IDS,
  GESTURE_LIBRARY,
  GESTURE_MODIFIERS,
  MODIFIER_IDS,
  gestureLibrary,
  gestureName,
  normalizeCustomGestures,
  samplePath,
} from "./model/gestures.js";
export { DIAL_ICONS, DIAL_ICON_NAMES, dialIconDrawing, isDialIcon } from "./model/dial-icons.js";
export {
  DIAL_MAX_ITEMS,
  DIAL_MIN_ITEMS,
  FALLBACK_DIAL_MENU,
  SUBMENU_VALUE,
  UNNAMED_LABEL,
  adoptRowKeys,
  carryRowKeys,
  dialLabel,
  dialRingAt,
  isSubmenu,
  itemWithAction,
  moveInRing,
  newDialItem,
  normalizeAppDials,
  normalizeDialItem,
  normalizeDialMenu,
  ringWithAdded,
  ringWithItem,
  ringWithout,
  submenuLossText,
  withRing,
} from "./model/dial-menu.js";
export {
  APP_DIAL_MAX,
  NEW_APP_DIAL,
  addAppDial,
  appIdentityReply,
  appPickerOptions,
  backToRoot,
  catalogReply,
  commitRing,
  copyMenu,
  defaultDialReply,
  dialBreadcrumb,
  dialDraftsFrom,
  dialMenuNote,
  dialPatch,
  dialTargetOptions,
  editorRing,
  enterSubmenu,
  flushDialDraft,
  removeAppDial,
  resetShownDial,
  switchDialTarget,
} from "./model/dial-drafts.js";
export { shortestAngleDelta } from "./model/angles.js";
export {
  KEYS,
  KEY_MODIFIERS,
  MODIFIER_CODES,
  createSuperKeyTracker,
  keyCaps,
  keysFromEvent,
  keysRun,
  modifierKeyNames,
} from "./model/keys.js";
export {
  SHORTCUT_ERRORS,
  SHORTCUT_KEY_NAMES,
  SHORTCUT_MODIFIER_NAMES,
  SHORTCUT_PRESETS,
  SHORTCUT_RECORDING_NOTE,
  SHORTCUT_STATUS,
  formatModifier,
  formatShortcut,
  modifierRun,
  recorderKeyStep,
  shortcutFromKeys,
  shortcutKeys,
} from "./model/shortcut.js";
export {
  CUSTOM_ACTION_KINDS,
  KIND_OPTION,
  SHORTCUT_NAME_MAX,
  URL_MAX_BYTES,
  customActionId,
  normalizeUrl,
  parseCustomAction,
  pathName,
  shortcutName,
  staleActionName,
  trimCore,
} from "./model/actions.js";
export {
  MNEMONIC_SUGGESTIONS,
  PRACTICE_CROSS,
  practiceBarWidth,
  practiceVerdictView,
  strokeLength,
  suggestBindings,
  suggestionLine,
} from "./model/practice.js";
export {
  CUSTOM_NAME_MAX,
  RECORD_MIN_LENGTH,
  RECORD_REDO_HINT,
  RECORD_SAMPLES,
  gestureNameTaken,
  readGestureCheck,
  recordIssueText,
  recordedName,
  recorderIntro,
  recorderView,
} from "./model/recorder.js";
export {
  activeDialReply,
  atHint,
  badgeContent,
  itemsHint,
  itemsInTurn,
  strokeOutcome,
  summonReply,
} from "./model/overlay.js";
export { GESTURE_STATE_TEXTS, gestureState, permissionStatus } from "./model/permissions.js";
export {
  WAYLAND_GESTURE_TEXTS,
  frontAppNote,
  bindingModifierText,
  gestureSwitchNote,
  permissionRowTexts,
  permissionStepBody,
  permissionStepTitle,
  sessionFacts,
  shortcutStatusLine,
  sketchPanelFacts,
  sketchPanelHeads,
} from "./model/session.js";
export {
  INSTALL_REPLIES,
  installFailureView,
  installRefusal,
  refusedNote,
  rolledBackNotice,
  updateBannerView,
  updateCheckNote,
  updateInfo,
} from "./model/updates.js";
export { loginItemView } from "./model/login-item.js";
export {
  SETTINGS_COMMAND,
  TOGGLE_DIAL_COMMAND,
  launchNoticeCopy,
  shortcutBindHelp,
  skinSavedLine,
  startPaneNote,
  summonKeys,
  trayCallout,
  trayReach,
} from "./model/reach-copy.js";
export {
  STEP_INDEX,
  TUTORIAL_STEPS,
  sessionStepBody,
  summonCardCopy,
  tutorialCopy,
  tutorialStep,
} from "./model/tutorial-copy.js";
export {
  CURSOR_PATH,
  DEMO_MENU,
  DIAL_MAX_OUTER,
  GHOST_HIDDEN,
  GHOST_SCALE,
  STAGE,
  STAGE_RING,
  badgeSpot,
  ghostEase,
  glidePoint,
  legendGestures,
  padVerdict,
  permissionView,
  selectDigitIndex,
  selectFootnote,
  stageDialCenter,
  stageDialPlan,
} from "./model/tutorial-stage.js";
