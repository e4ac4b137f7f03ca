// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
//
// The reference decisions for the comparison: a full-syntax filter engine
// from npm (@ghostery/adblocker, installed into bench/daten/ by vergleich.sh,
// never part of the browser) decides every request of the request file.
//
//   node referenz.mjs REQUESTS LIST... > reference.tsv
//
// One output line per request: "blocked<TAB>exception<TAB>rule", blocked and
// exception 0 or 1, rule the list line that blocked or allowed it.
import { createRequire } from 'node:module';
import { readFileSync } from 'node:fs';

const require = createRequire(process.env.NK_NODE_MODULES + '/');
const { FiltersEngine, Request } = require('@ghostery/adblocker');

const [anfragen, ...listen] = process.argv.slice(2);
const text = listen.map((l) => readFileSync(l, 'utf8')).join('\n');
const engine = FiltersEngine.parse(text, {
  debug: true,
  loadCosmeticFilters: false,
  enableCompression: false,
  enableOptimizations: false, // keeps each rule's own line
});

// The request types of our file in the names the engine expects.
const TYPEN = { subdocument: 'sub_frame', document: 'main_frame' };

const aus = [];
for (const zeile of readFileSync(anfragen, 'utf8').split('\n')) {
  if (!zeile) continue;
  const [url, typ, erste] = zeile.split('\t');
  const anfrage = Request.fromRawDetails({
    url,
    type: TYPEN[typ] || typ || 'other',
    sourceUrl: erste || '',
  });
  const e = engine.match(anfrage);
  const blockt = e.match || e.redirect !== undefined ? 1 : 0;
  const regel = (blockt ? e.filter : e.exception || e.filter);
  aus.push(`${blockt}\t${e.exception ? 1 : 0}\t${regel ? (regel.rawLine || regel.toString()) : ''}`);
}
process.stdout.write(aus.join('\n') + '\n');
