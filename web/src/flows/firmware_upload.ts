// Uploading a firmware image to the 4-key pad's boot loader, with its progress.
import { iap_flush, iap_start } from '../client/commands';
import { event_bus } from '../event_bus';
import { listen, type Unlisten } from '../platform';
import { t } from '../i18n';
import { show_status } from './status';

export const UPLOAD_PROGRESS_EVENT = 'iap_process';
/** The boot loader places the image by a 16-bit offset; the core refuses a larger one. */
export const MAX_IMAGE_BYTES = 65536;
const PROGRAMMING = 1;
const VERIFYING = 2;

/**
 * The share of the upload done, in whole percent rounded up, for an image of `length` bytes and the
 * event [offset, phase]: verifying counts as one eighth of the work of programming, so programming
 * fills 0 to 89 % and verifying 89 to 100 %. Kept within 0 to 100.
 */
export function upload_percent(length: number, offset: number, phase: number): number {
  let done = 0;
  if (phase === PROGRAMMING) done = offset / (1.125 * length);
  else if (phase === VERIFYING) done = (offset / 8 + length) / (1.125 * length);
  const percent = Math.ceil(done * 100);
  return Number.isFinite(percent) ? Math.min(100, Math.max(0, percent)) : 0;
}

function is_progress_event(payload: unknown): payload is [number, number] {
  return Array.isArray(payload) && payload.length === 2 && payload.every((v) => typeof v === 'number');
}

/**
 * The percentage shown for each progress event of one upload. It never moves backwards: the event
 * that ends programming reports offset 0, and offsets wrap at 65536. Anything that is not an
 * [offset, phase] pair leaves it as it was.
 */
export function upload_progress(length: number): (payload: unknown) => number {
  let shown = 0;
  return (payload) => {
    if (is_progress_event(payload)) shown = Math.max(shown, upload_percent(length, payload[0], payload[1]));
    return shown;
  };
}

export interface UploadNotices {
  error(text: string): void;
  info(text: string): void;
}

export type UploadOutcome = 'rejected' | 'finished' | 'failed';

/**
 * Uploads the image in `file` and verifies it. An image too large for the boot loader, one the core
 * refuses, or a file that cannot be read, shows a toast and changes nothing; a finished upload ends
 * the upload mode (the pad restarts with its new firmware), a failed one breaks the connection.
 * `on_progress` hears 0 once the core has taken the image, then the progress of this upload's
 * programming and verifying.
 */
export async function upload_firmware(
  file: Blob,
  on_progress: (percent: number) => void,
  notices: UploadNotices,
): Promise<UploadOutcome> {
  if (file.size > MAX_IMAGE_BYTES) {
    notices.error(t('firmware_too_large'));
    return 'rejected';
  }
  let image: number[];
  try {
    image = Array.from(new Uint8Array(await file.arrayBuffer()));
  } catch (e) {
    console.warn('the firmware file could not be read:', e);
    notices.error(t('firmware-file-error'));
    return 'rejected';
  }
  let unlisten: Unlisten | undefined;
  try {
    const length = await iap_start(image);
    // The core answers 0 for an image it refuses; an accepted one is always longer than 512 bytes.
    if (!(typeof length === 'number' && length > 512)) {
      notices.error(t('firmware-file-error'));
      return 'rejected';
    }
    on_progress(0);
    const progress = upload_progress(length);
    unlisten = listen(UPLOAD_PROGRESS_EVENT, (payload) => on_progress(progress(payload)));
    await iap_flush();
  } catch (e) {
    event_bus.emit('connection-broke', e);
    return 'failed';
  } finally {
    unlisten?.();
  }
  notices.info(t('upload_firmware_success'));
  event_bus.emit('connection-broke', null);
  show_status('default', 'device_disconnected');
  return 'finished';
}
