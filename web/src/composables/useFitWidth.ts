// Narrows an element that is wider than the room its parent leaves it right of it, so that a key's
// text is never cut off in a narrow key (the system's fonts decide how wide a text is).
import { nextTick, onMounted, ref, watch, type Ref } from 'vue';

/** Answers the horizontal scale to draw `element` with; it follows `content` changes. */
export function useFitWidth(element: Ref<HTMLElement | undefined>, content: () => unknown): Ref<number> {
  const scale = ref(1);
  function fit(): void {
    const el = element.value;
    const room = el?.parentElement ? el.parentElement.clientWidth - el.offsetLeft - 2 : 0;
    const width = el?.scrollWidth ?? 0;
    scale.value = room > 0 && width > room ? room / width : 1;
  }
  onMounted(fit);
  watch(content, () => void nextTick(fit));
  return scale;
}
