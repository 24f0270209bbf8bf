import mitt from 'mitt';
import type { DeviceInfoSerdi, KeyValue } from './client/types';
import type { StatusKind } from './stores/main';

// The interface's one application-wide event bus. Handlers run at once, inside the emit, in the order
// they subscribed; nothing is queued or replayed.
export type BusEvents = {
  /** Reload the device list and check that the connected device is still attached. */
  'refresh-device-list': undefined;
  /** Connect this device-list entry. */
  connect: DeviceInfoSerdi;
  /** Drop the connection; the failure that broke it (shown as the connection error), or null. */
  'connection-broke': unknown;
  'header-msg-update': { status: StatusKind; str: string };
  /** The header shows it busy, as a warning, with this text. */
  'header-loading': string;
  loading: undefined;
  loaded: undefined;
  /** Draw the normal-mode sync button as primary while true. */
  'sync-btn-highlight': boolean;
  'calibration-key': undefined;
  'get-default-config': undefined;
  'save-config': undefined;
  'sync-config': undefined;
  'key-select': undefined;
  /** A binding cell of the 64-key keyboard changed: the key index and its binding, or null to clear. */
  'key-str-modify': { index: number; currentKey: KeyValue | null };
};

export const event_bus = mitt<BusEvents>();
