import { createApp } from 'vue';
import { createPinia } from 'pinia';
import 'animate.css';
import App from './App.vue';
import { i18n } from './i18n';
import { ready } from './platform';

document.addEventListener('contextmenu', (e) => e.preventDefault());

const app = createApp(App);
app.use(createPinia());
app.use(i18n);
app.mount('#app');
void ready();
