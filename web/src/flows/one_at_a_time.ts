// A guard that lets one action run at a time: a second start while one runs (a double click, a
// click while a file dialog is open) does nothing.
import { ref } from 'vue';

export function one_at_a_time() {
  const busy = ref(false);
  async function run(action: () => Promise<void>): Promise<void> {
    if (busy.value) return;
    busy.value = true;
    try {
      await action();
    } finally {
      busy.value = false;
    }
  }
  return { busy, run };
}
