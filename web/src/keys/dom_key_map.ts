// The physical key of a keyboard event (its `code`, which names the key's place, not its character)
// to the key code a pad key sends. Keys without an entry cannot be captured.
import { KeyCode, type KeyCodeName } from './key_code';

function entries(): [string, number][] {
  const map: [string, KeyCodeName][] = [];
  for (const letter of 'ABCDEFGHIJKLMNOPQRSTUVWXYZ') map.push([`Key${letter}`, letter as KeyCodeName]);
  for (const digit of '1234567890') {
    map.push([`Digit${digit}`, `Kb${digit}` as KeyCodeName]);
    map.push([`Numpad${digit}`, `Kp${digit}` as KeyCodeName]);
  }
  for (let n = 1; n <= 12; n++) map.push([`F${n}`, `F${n}` as KeyCodeName]);
  map.push(
    ['Enter', 'Enter'], ['Escape', 'Esc'], ['Backspace', 'BSpace'], ['Tab', 'Tab'], ['Space', 'Space'],
    ['Minus', 'Minus'], ['Equal', 'Equal'], ['BracketLeft', 'LBracket'], ['BracketRight', 'RBracket'],
    // The ISO key left of Z goes to Bslash like the ANSI backslash, not to NonUsBslash.
    ['Backslash', 'Bslash'], ['IntlBackslash', 'Bslash'], ['IntlHash', 'NonUsHash'],
    ['Semicolon', 'SColon'], ['Quote', 'Quote'], ['Backquote', 'Grave'], ['Comma', 'Comma'],
    ['Period', 'Dot'], ['Slash', 'Slash'], ['CapsLock', 'CapsLock'],
    ['Insert', 'Insert'], ['Home', 'Home'], ['PageUp', 'PgUp'], ['Delete', 'Delete'], ['End', 'End'],
    ['PageDown', 'PgDown'],
    ['ArrowRight', 'Right'], ['ArrowLeft', 'Left'], ['ArrowDown', 'Down'], ['ArrowUp', 'Up'],
    ['NumpadDivide', 'KpSlash'], ['NumpadMultiply', 'KpAsterisk'], ['NumpadSubtract', 'KpMinus'],
    ['NumpadAdd', 'KpPlus'], ['NumpadEnter', 'KpEnter'], ['NumpadDecimal', 'KpDot'],
    ['NumpadEqual', 'KpEqual'], ['NumpadComma', 'KpComma'],
    ['IntlRo', 'Intl1'], ['IntlYen', 'Intl3'],
    ['ControlLeft', 'LCtrl'], ['ShiftLeft', 'LShift'], ['AltLeft', 'LAlt'], ['MetaLeft', 'LGui'],
    ['ControlRight', 'RCtrl'], ['ShiftRight', 'RShift'], ['AltRight', 'RAlt'], ['MetaRight', 'RGui'],
  );
  return map.map(([dom, name]) => [dom, KeyCode[name]]);
}

export const dom_key_map: ReadonlyMap<string, number> = new Map(entries());
