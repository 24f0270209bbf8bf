// Dragging a palette entry with the pointer (the browser's own drag is not used): a press and a move
// start the drag, a copy of the entry follows the pointer, a release anywhere ends it.
import { onUnmounted, ref } from 'vue';
import type { PaletteEntry } from '../keyboard/palette';

/** The copy's top-left corner stands this far above and left of the pointer. */
export const DRAG_COPY_OFFSET = 32;

export function usePaletteDrag(on_start: (entry: PaletteEntry) => void, on_end: (entry: PaletteEntry) => void) {
  const copy = ref<{ entry: PaletteEntry; left: number; top: number } | null>(null);
  let pressed: PaletteEntry | null = null;

  function listen(on: boolean): void {
    const events = [
      ['pointermove', move],
      ['pointerup', release],
      ['pointercancel', release],
    ] as const;
    for (const [name, handler] of events) {
      if (on) window.addEventListener(name, handler);
      else window.removeEventListener(name, handler);
    }
  }

  function press(entry: PaletteEntry, event: PointerEvent): void {
    if (event.button !== 0) return;
    event.preventDefault();
    pressed = entry;
    listen(true);
  }

  function move(event: PointerEvent): void {
    if (!copy.value) {
      if (!pressed) return;
      copy.value = { entry: pressed, left: 0, top: 0 };
      on_start(pressed);
    }
    copy.value.left = event.pageX - DRAG_COPY_OFFSET;
    copy.value.top = event.pageY - DRAG_COPY_OFFSET;
  }

  function release(): void {
    listen(false);
    const dragged = copy.value;
    copy.value = null;
    pressed = null;
    if (dragged) on_end(dragged.entry);
  }

  onUnmounted(() => {
    listen(false);
    copy.value = null;
    pressed = null;
  });

  return { copy, press };
}
