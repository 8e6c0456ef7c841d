// A default import of the CommonJS package without esModuleInterop: there is no default export,
// and the compiler must say so rather than the program fail when it runs.
import erb from 'bandcalc-erb';
console.log(erb.version);
