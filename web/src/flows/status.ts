// Reporting an outcome in the header's status line, through the bus.
import { event_bus } from '../event_bus';
import type { StatusKind } from '../stores/main';
import { t, type MessageParams } from '../i18n';

/** Ends the busy state and shows `key`'s text in the colour of `status`. */
export function show_status(status: StatusKind, key: string, values?: MessageParams): void {
  event_bus.emit('header-msg-update', { status, str: t(key, values) });
}

/** Shows the header busy, as a warning with `key`'s text. */
export function show_busy(key: string): void {
  event_bus.emit('header-loading', t(key));
}

/** The connection-error text with the text of `device_not_found` as its reason. */
export function show_device_not_found(): void {
  show_status('error', 'connection_broke', { e: t('device_not_found') });
}
