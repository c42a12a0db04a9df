// The page's files kept in this browser, so that after one visit the game
// starts with no network. The build writes this file's version and the SHA-256
// of each of the page's files into it (stamp_page.py); the files are kept in
// a cache of that version alone. A page is always served from one version:
// - a new version is fetched whole and each file checked against its hash
//   before it is kept; a file that does not match (a server half-way through an
//   update, a proxy's old copy) makes the whole version fail, and the one kept
//   before stays;
// - a new version takes over only when no tab of the old one is open (the
//   browser's own rule while a worker does not skip waiting), so an open game
//   never gets files of another version, and the next visit gets the new one.
'use strict';

const kVersion = '@KWIZZO_PAGE_VERSION@';
const kFiles = @KWIZZO_PAGE_FILES@;
const kCachePrefix = 'kwizzo-page-';
const kCache = kCachePrefix + kVersion;
const kScope = new URL(self.registration.scope).pathname;

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), (byte) => byte.toString(16).padStart(2, '0')).join('');
}

// A file of this version from the server, or an error when the server has another.
async function fetchChecked(name) {
  const response = await fetch(new Request(name, { cache: 'no-store' }));
  if (!response.ok) throw new Error(`${name}: the server answers ${response.status}`);
  const digest = hex(await crypto.subtle.digest('SHA-256', await response.clone().arrayBuffer()));
  if (digest !== kFiles[name]) throw new Error(`${name} on the server is not the one of version ${kVersion}`);
  return response;
}

async function keepVersion() {
  const names = Object.keys(kFiles);
  let responses;
  try {
    responses = await Promise.all(names.map(fetchChecked));
  } catch (error) {
    await caches.delete(kCache);
    throw error;
  }
  const cache = await caches.open(kCache);
  await Promise.all(names.map((name, i) => cache.put(name, responses[i])));
}

self.addEventListener('install', (event) => event.waitUntil(keepVersion()));

// This version is the one the tabs use from now on: the others' files go.
self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((keys) => Promise.all(
    keys.filter((key) => key.startsWith(kCachePrefix) && key !== kCache).map((key) => caches.delete(key)))));
});

async function answer(name) {
  const cache = await caches.open(kCache);
  const kept = await cache.match(name);
  if (kept) return kept;
  // The browser dropped the kept files: this version's from the server, checked.
  try {
    const response = await fetchChecked(name);
    await cache.put(name, response.clone());
    return response;
  } catch (error) {
    return new Response(`Kwizzo cannot load ${name}: ${error.message}. Reload the page.`,
      { status: 503, headers: { 'Content-Type': 'text/plain; charset=utf-8' } });
  }
}

self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== self.location.origin || !url.pathname.startsWith(kScope)) return;
  const name = url.pathname.slice(kScope.length) || 'index.html';
  if (Object.hasOwn(kFiles, name)) event.respondWith(answer(name));
});
