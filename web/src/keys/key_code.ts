// The key codes a small pad's key can send: keyboard usages 0 to 164, the eight modifiers 224 to 231
// and the devices' own media codes 232 to 251. Only the numbers cross to the program; the names are
// the interface's own (41 is Esc here).

const USAGES_FROM_0 = [
  'None', 'ErrorRollOver', 'PostFail', 'ErrorUndefined',
  'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M',
  'N', 'O', 'P', 'Q', 'R', 'S', 'T', 'U', 'V', 'W', 'X', 'Y', 'Z',
  'Kb1', 'Kb2', 'Kb3', 'Kb4', 'Kb5', 'Kb6', 'Kb7', 'Kb8', 'Kb9', 'Kb0',
  'Enter', 'Esc', 'BSpace', 'Tab', 'Space', 'Minus', 'Equal', 'LBracket', 'RBracket', 'Bslash',
  'NonUsHash', 'SColon', 'Quote', 'Grave', 'Comma', 'Dot', 'Slash', 'CapsLock',
  'F1', 'F2', 'F3', 'F4', 'F5', 'F6', 'F7', 'F8', 'F9', 'F10', 'F11', 'F12',
  'PScreen', 'ScrollLock', 'Pause', 'Insert', 'Home', 'PgUp', 'Delete', 'End', 'PgDown',
  'Right', 'Left', 'Down', 'Up',
  'NumLock', 'KpSlash', 'KpAsterisk', 'KpMinus', 'KpPlus', 'KpEnter',
  'Kp1', 'Kp2', 'Kp3', 'Kp4', 'Kp5', 'Kp6', 'Kp7', 'Kp8', 'Kp9', 'Kp0', 'KpDot',
  'NonUsBslash', 'Application', 'Power', 'KpEqual',
  'F13', 'F14', 'F15', 'F16', 'F17', 'F18', 'F19', 'F20', 'F21', 'F22', 'F23', 'F24',
  'Execute', 'Help', 'Menu', 'Select', 'Stop', 'Again', 'Undo', 'Cut', 'Copy', 'Paste', 'Find',
  'Mute', 'VolUp', 'VolDown', 'LockingCapsLock', 'LockingNumLock', 'LockingScrollLock',
  'KpComma', 'KpEqualSign',
  'Intl1', 'Intl2', 'Intl3', 'Intl4', 'Intl5', 'Intl6', 'Intl7', 'Intl8', 'Intl9',
  'Lang1', 'Lang2', 'Lang3', 'Lang4', 'Lang5', 'Lang6', 'Lang7', 'Lang8', 'Lang9',
  'AltErase', 'SysReq', 'Cancel', 'Clear', 'Prior', 'Return', 'Separator', 'Out', 'Oper',
  'ClearAgain', 'CrSel', 'ExSel',
] as const;

const USAGES_FROM_224 = [
  'LCtrl', 'LShift', 'LAlt', 'LGui', 'RCtrl', 'RShift', 'RAlt', 'RGui',
  'MediaPlayPause', 'MediaStopCD', 'MediaPreviousSong', 'MediaNextSong', 'MediaEjectCD',
  'MediaVolUp', 'MediaVolDown', 'MediaMute', 'MediaWWW', 'MediaBack', 'MediaForward', 'MediaStop',
  'MediaFind', 'MediaScrollUp', 'MediaScrollDown', 'MediaEdit', 'MediaSleep', 'MediaCoffee',
  'MediaRefresh', 'MediaCalc',
] as const;

export type KeyCodeName = (typeof USAGES_FROM_0)[number] | (typeof USAGES_FROM_224)[number];

function build(): Record<KeyCodeName, number> {
  const table = {} as Record<KeyCodeName, number>;
  USAGES_FROM_0.forEach((name, i) => (table[name] = i));
  USAGES_FROM_224.forEach((name, i) => (table[name] = 224 + i));
  return table;
}

/** Name to code: `KeyCode.Esc` is 41; `key_code_name(41)` is "Esc". */
export const KeyCode: Readonly<Record<KeyCodeName, number>> = Object.freeze(build());

const NAMES: ReadonlyMap<number, KeyCodeName> = new Map(
  (Object.entries(KeyCode) as [KeyCodeName, number][]).map(([name, code]) => [code, name]),
);

/** The name of a code, or undefined for a number that is no key code. */
export function key_code_name(code: number): KeyCodeName | undefined {
  return NAMES.get(code);
}

export function is_key_code(code: number): boolean {
  return NAMES.has(code);
}
