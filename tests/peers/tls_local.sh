#!/usr/bin/env bash
# Makes a throw-away TLS set for the local test servers in the folder given:
#   ca.pem / ca.key            a test CA
#   servidor.pem / servidor.key  a server certificate for 127.0.0.1 and localhost, signed by it
#   outra-ca.pem               an unrelated CA, for "not trusted" cases
set -euo pipefail
pasta="${1:?usage: tls_local.sh <folder>}"
mkdir -p "$pasta"
cd "$pasta"
umask 077

gera_ca() { # name subject
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes \
    -keyout "$1.key" -out "$1.pem" -days 2 -subj "$2" \
    -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
}

gera_ca ca "/CN=Trovex Teste CA"
gera_ca outra-ca "/CN=Trovex Outra CA"

openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes \
  -keyout servidor.key -out servidor.csr -subj "/CN=localhost" 2>/dev/null
cat > servidor.ext <<'EXT'
basicConstraints=CA:FALSE
keyUsage=critical,digitalSignature,keyEncipherment
extendedKeyUsage=serverAuth
subjectAltName=IP:127.0.0.1,DNS:localhost
EXT
openssl x509 -req -in servidor.csr -CA ca.pem -CAkey ca.key -CAcreateserial \
  -out servidor.pem -days 2 -extfile servidor.ext 2>/dev/null
rm -f servidor.csr servidor.ext ca.srl
chmod 644 ca.pem outra-ca.pem servidor.pem
