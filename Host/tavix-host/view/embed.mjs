// Build step: bundles viewer.js with three.js (from this folder's node_modules, as package-lock.json
// pins it) into one script and writes it as a C++ source that tavix-host compiles in, so the page it
// writes carries its viewer and needs nothing else.
//   node embed.mjs OUTPUT.cpp
import {createRequire} from 'node:module';
import {writeFileSync} from 'node:fs';
import {dirname, join} from 'node:path';
import {fileURLToPath} from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const esbuild = createRequire(import.meta.url)('esbuild');
const result = esbuild.buildSync({
  entryPoints: [join(here, 'viewer.js')],
  absWorkingDir: here,
  bundle: true,
  format: 'iife',
  minify: true,
  charset: 'ascii',
  target: 'es2020',
  legalComments: 'eof',
  write: false,
  logLevel: 'warning',
});
const script = result.outputFiles[0].text;
// The script goes inside a <script> element: it must not end it early.
if (/<\/script/i.test(script) || /<!--/.test(script)) throw new Error('the bundle holds </script or <!--');
const delimiter = ')tvx"';
if (script.includes(delimiter)) throw new Error('the bundle holds the raw string delimiter');
// Pieces well under any compiler's limit for one literal.
const pieces = [];
for (let at = 0; at < script.length; at += 16000) pieces.push('R"tvx(' + script.slice(at, at + 16000) + ')tvx"');
writeFileSync(process.argv[2],
    '// Made at build time by Host/tavix-host/view/embed.mjs from viewer.js and three.js: do not edit.\n' +
    '#include "Host/tavix-host/writers/ViewerScript.h"\n\n' +
    'extern const char kViewerScript[] =\n' + pieces.join('\n') + ';\n' +
    'extern const size_t kViewerScriptSize = sizeof kViewerScript - 1;\n');
