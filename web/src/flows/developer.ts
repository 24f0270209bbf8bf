// The developer page: which view it shows, the check of the edited configuration text, and the
// small pads' live values.
import { get_debug_value_21se, get_debug_value_3k, get_debug_value_4k } from '../client/commands';
import type { KeyDebugRecord, KeyState } from '../client/types';
import type { Family } from '../device/families';
import { event_bus } from '../event_bus';
import { useDeviceStore } from '../stores/device';
import { useMainStore } from '../stores/main';
import { poll } from './timing';

export const PAD_LIVE_VALUES_POLL_MS = 50;

export type DeveloperView = 'debug' | 'raw_config' | 'upload' | 'none';

export interface DeveloperState {
  connected: boolean;
  /** A 4-key, SE v2 or SE v2.1 pad is the device kept. */
  small_pad: boolean;
  debug_mode: boolean;
  raw_config: string | undefined;
  iap_connected: boolean;
}

/**
 * Whether the live-value table stands in for the configuration text. Only the small pads have one:
 * with any other device `debug_mode` is set aside, so that the header offers the text's buttons.
 */
export function shows_live_values(s: Pick<DeveloperState, 'connected' | 'small_pad' | 'debug_mode'>): boolean {
  return s.connected && s.small_pad && s.debug_mode;
}

/** What the developer page shows below its warning. */
export function developer_view(s: DeveloperState): DeveloperView {
  if (shows_live_values(s)) return 'debug';
  if (s.connected && s.raw_config !== undefined) return 'raw_config';
  if (!s.connected && s.iap_connected) return 'upload';
  return 'none';
}

export type FieldStatus = 'error' | undefined;

/**
 * Checks configuration text with the core. Only the answer to the latest check counts: an answer
 * that arrives after a newer check was asked for is dropped, and "Sync Config" stays off while a
 * check is pending, so that it is on only for text that the core found valid.
 */
export function raw_config_checker(on_status: (status: FieldStatus) => void) {
  let latest = 0;

  async function check(): Promise<void> {
    const main = useMainStore();
    const asked = ++latest;
    main.can_sync = false;
    let valid: boolean;
    try {
      valid = (await useDeviceStore().check_config_raw()) === true;
    } catch (e) {
      console.warn('the configuration text could not be checked:', e);
      valid = false;
    }
    if (asked !== latest) return;
    main.can_sync = valid;
    on_status(valid ? undefined : 'error');
  }

  return {
    /** An edit of the text field: keeps the text, then checks it. */
    edit(text: string): Promise<void> {
      useDeviceStore().raw_config = text;
      return check();
    },
    /** Checks the text as read from a device that was just connected. */
    check,
  };
}

export interface PadLiveValues {
  rows: KeyDebugRecord[];
  /** The states of the keys without a Hall switch (SE pads only). */
  others: KeyState[];
}

const PAD_LIVE_VALUES: Partial<Record<Family, () => Promise<PadLiveValues>>> = {
  '4k': async () => ({ rows: await get_debug_value_4k(), others: [] }),
  '3k': async () => {
    const v = await get_debug_value_3k();
    return { rows: v.key, others: [v.btn] };
  },
  '21se': async () => {
    const v = await get_debug_value_21se();
    return { rows: v.keys, others: v.btns };
  },
};

/** The message key of a key state's name. */
export function key_state_key(state: KeyState): string {
  return ['pressed', 'released', 'calibrating'][state] ?? String(state);
}

/**
 * Reads the connected small pad's live values every 50 ms into `shown`. A tick does nothing while no
 * small pad is connected or while the previous read still waits. A failed read stops the poll,
 * breaks the connection and turns `debug_mode` off, unless the connection was already dropped or
 * the poll stopped meanwhile. Answers the function that stops the poll.
 */
export function start_pad_live_values(shown: PadLiveValues): () => void {
  const device = useDeviceStore();
  const live = poll(PAD_LIVE_VALUES_POLL_MS, async (live) => {
    const read = device.family && PAD_LIVE_VALUES[device.family];
    if (!device.connected || !read) return;
    try {
      const values = await read();
      if (live.stopped) return;
      shown.rows = values.rows;
      shown.others = values.others;
    } catch (e) {
      if (live.stopped || !device.connected) return;
      live.stop();
      event_bus.emit('connection-broke', e);
      useMainStore().debug_mode = false;
    }
  });
  return () => live.stop();
}
