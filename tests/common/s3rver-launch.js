'use strict';
// Starts s3rver for the upload tests and benchmarks:
//   node s3rver-launch.js <install folder> <data folder> <port> [bucket ...]
// s3rver answers with S3's error codes but does not check Signature Version 4
// signatures itself (it accepts any with a known access key id, and unsigned
// requests too). Here every header-signed request is also signed again with the
// aws4 package, from the headers the client says it signed and the server's own copy
// of the secret; a different signature is refused with SignatureDoesNotMatch, as S3
// does. The path is taken as S3 takes it: each segment decoded, then encoded again.
// Account: access key id "S3RVER", secret "S3RVER" (s3rver's built-in one).
const path = require('path');

const [install, directory, port, ...buckets] = process.argv.slice(2);
const modules = path.join(path.resolve(install), 'node_modules');
const s3rverLib = (file) => path.join(modules, 's3rver', 'lib', file);

const authPath = require.resolve(s3rverLib('middleware/authentication.js'));
const originalAuthentication = require(authPath);
const S3Error = require(s3rverLib('models/error.js'));
const AWSAccount = require(s3rverLib('models/account.js'));
const aws4 = require(path.join(modules, 'aws4'));

function encodeSegment(segment) {
  return encodeURIComponent(decodeURIComponent(segment)).replace(
    /[!'()*]/g, (c) => '%' + c.charCodeAt(0).toString(16).toUpperCase());
}

function checkV4Signature(ctx) {
  const authorization = ctx.get('authorization');
  if (!authorization.startsWith('AWS4-HMAC-SHA256 ')) return;
  const fields = {};
  for (const part of authorization.slice('AWS4-HMAC-SHA256 '.length).split(',')) {
    const eq = part.indexOf('=');
    fields[part.slice(0, eq).trim()] = part.slice(eq + 1).trim();
  }
  const [accessKeyId, , region, service] = (fields.Credential || '').split('/');
  const account = AWSAccount.registry.get(accessKeyId);
  const secretAccessKey = account && account.accessKeys.get(accessKeyId);
  const headers = {};
  for (const name of (fields.SignedHeaders || '').split(';')) headers[name] = ctx.get(name);
  const rawPath = ctx.originalUrl.split('?')[0];
  const signer = new aws4.RequestSigner(
    { host: headers.host, method: ctx.method, path: rawPath.split('/').map(encodeSegment).join('/'),
      headers, service, region },
    { accessKeyId, secretAccessKey });
  signer.sign();
  const expected = signer.signature();
  if (expected !== fields.Signature) {
    throw new S3Error('SignatureDoesNotMatch',
      'The request signature we calculated does not match the signature you provided. ' +
      'Check your key and signing method.', { AWSAccessKeyId: accessKeyId });
  }
}

require.cache[authPath].exports = () => {
  const inner = originalAuthentication();
  return function authentication(ctx, next) {
    return inner(ctx, () => {
      checkV4Signature(ctx);
      return next();
    });
  };
};

const S3rver = require(path.join(modules, 's3rver'));
const server = new S3rver({
  address: '127.0.0.1',
  port: Number(port),
  directory,
  silent: true,
  configureBuckets: buckets.map((name) => ({ name })),
});
server.run().then(
  (address) => console.log(`s3rver listening ${address.address}:${address.port}`),
  (error) => { console.error(`s3rver failed: ${error.message}`); process.exit(1); });
process.on('SIGTERM', () => server.close().then(() => process.exit(0)));
