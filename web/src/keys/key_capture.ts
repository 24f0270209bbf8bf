// Setting a pad key's codes by pressing keys on the computer's keyboard. Up to three keys that are
// not modifiers plus any modifiers are taken while held; the first release stops taking more, and
// releasing the last held key ends the capture. The result stands highest code first; pressing a
// key's present combination again empties it.
import { dom_key_map } from './dom_key_map';
import { is_key_code } from './key_code';
import { arrays_equal, is_modifier } from './key_text';

export const MAX_PLAIN_KEYS = 3;

export type KeyDownOutcome = 'ignored' | 'accepted' | 'too_many';

/** What a capture ends with: the key's new list, or undefined to leave it as it was. */
export type CaptureResult = number[] | undefined;

function code_of(dom_code: string): number | undefined {
  const code = dom_key_map.get(dom_code);
  return code !== undefined && is_key_code(code) ? code : undefined;
}

export class KeyCapture {
  /** Codes taken so far, in the order pressed. */
  pressed: number[] = [];
  private held: number[] = [];
  private released: number[] = [];
  private taking_keys = true;

  /** `current`: the key's list as the interface keeps it (no zeros). */
  constructor(private readonly current: readonly number[]) {}

  /** Whether key-up events matter yet: only once a key was taken. */
  get listening_up(): boolean {
    return this.pressed.length > 0;
  }

  /** Whether key-down events are still taken: until the first key is released. */
  get listening_down(): boolean {
    return this.taking_keys;
  }

  key_down(dom_code: string): KeyDownOutcome {
    if (!this.taking_keys) return 'ignored';
    const code = code_of(dom_code);
    if (code === undefined || this.held.includes(code)) return 'ignored';
    if (!is_modifier(code) && this.held.filter((c) => !is_modifier(c)).length >= MAX_PLAIN_KEYS) {
      return 'too_many';
    }
    this.pressed.push(code);
    this.held.push(code);
    return 'accepted';
  }

  /** Answers the capture's result when this release ended it, else null. */
  key_up(dom_code: string): { result: CaptureResult } | null {
    if (!this.listening_up) return null;
    this.taking_keys = false;
    const code = code_of(dom_code);
    const at = code === undefined ? -1 : this.held.indexOf(code);
    if (at < 0) return null;
    this.held.splice(at, 1);
    this.released.push(code!);
    if (this.held.length > 0) return null;
    return { result: this.apply(this.released) };
  }

  /** The dialog was closed by a click beside it: what was pressed so far is applied. */
  close(): CaptureResult {
    const result = this.pressed.length > 0 ? this.apply(this.pressed) : undefined;
    this.pressed = [];
    this.held = [];
    this.released = [];
    this.taking_keys = false;
    return result;
  }

  private apply(codes: readonly number[]): number[] {
    const sorted = [...codes].sort((a, b) => b - a);
    return arrays_equal(sorted, this.current) ? [] : sorted;
  }
}
