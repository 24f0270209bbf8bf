// Key capture for one pad key at a time: listens to the keyboard while the capture dialog is open
// and hands the key's new list to `apply` when the capture ends.
import { useMessage } from 'naive-ui';
import { computed, onUnmounted, ref } from 'vue';
import { KeyCapture } from '../keys/key_capture';
import { keys_text } from '../keys/key_text';
import { t } from '../i18n';

export function useKeyCapture() {
  const message = useMessage();
  const running = ref(false);
  const pressed = ref<number[]>([]);
  let capture: KeyCapture | undefined;
  let apply: (codes: number[]) => void = () => {};

  function stop_listening(): void {
    window.removeEventListener('keydown', on_down);
    window.removeEventListener('keyup', on_up);
  }

  function finish(result: number[] | undefined): void {
    stop_listening();
    capture = undefined;
    running.value = false;
    pressed.value = [];
    if (result !== undefined) apply(result);
  }

  function on_down(event: KeyboardEvent): void {
    event.preventDefault();
    if (!capture) return;
    const outcome = capture.key_down(event.code);
    if (outcome === 'too_many') message.error(t('most_3_key_error'));
    if (outcome === 'accepted') {
      pressed.value = [...capture.pressed];
      window.addEventListener('keyup', on_up);
    }
  }

  function on_up(event: KeyboardEvent): void {
    event.preventDefault();
    if (!capture) return;
    window.removeEventListener('keydown', on_down);
    const ended = capture.key_up(event.code);
    if (ended) finish(ended.result);
  }

  /** Starts capturing for a key whose codes are `current`; `on_result` receives its new list. */
  function start(current: readonly number[], on_result: (codes: number[]) => void): void {
    if (capture) finish(undefined);
    capture = new KeyCapture(current);
    apply = on_result;
    pressed.value = [];
    running.value = true;
    window.addEventListener('keydown', on_down);
  }

  /** The dialog was closed beside it: applies what was pressed so far. */
  function close(): void {
    if (capture) finish(capture.close());
  }

  onUnmounted(stop_listening);

  return { running, pressed, pressed_text: computed(() => keys_text(pressed.value)), start, close };
}
