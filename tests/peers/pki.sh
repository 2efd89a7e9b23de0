#!/bin/sh
# Throw-away test PKI for the fiscal tests.
#
#   tests/peers/pki.sh <folder>
#
# Makes, inside <folder> (created when missing):
#   ca.pem / ca.key            the test certification authority
#   server.pem / server.key    TLS server certificate for 127.0.0.1 and localhost
#   ecnpj.pfx                  e-CNPJ of "EMPRESA TESTE LTDA", CNPJ 11222333000181
#                              (common name "EMPRESA TESTE LTDA:11222333000181")
#   ecnpj-legacy.pfx           e-CNPJ of "EMPRESA LEGADA LTDA" whose common name has no
#                              number: the CNPJ 11444777000161 is only in the alternative
#                              name; exported with -legacy (RC2-40 / 3DES)
#   ecpf.pfx                   e-CPF of "FULANO DE TAL" (no number in the common name), birth date 01021980, CPF 11144477735
#   expirado.pfx               e-CNPJ of CNPJ 11222333000181, valid 2020-01-01 to 2021-01-01
#   ecnpj.pem / .key, ecpf.pem / .key, ...   the same certificates and keys in PEM
#   senha.txt                  the password of every .pfx ("1234")
#   pronto                     written last; a later call with the same folder returns at once
#
# Several programs may call it with the same folder at once: the first makes the PKI
# while the others wait on a lock (flock) and then find it ready.
#
# Each client certificate carries the ICP-Brasil identifiers in its subject alternative
# name: 2.16.76.1.3.3 (CNPJ) or 2.16.76.1.3.1 (birth date + CPF), as OCTET STRINGs.
set -eu
dir=${1:?usage: pki.sh <folder>}
mkdir -p "$dir"
chmod 700 "$dir"
cd "$dir"
[ -f pronto ] && exit 0
exec 9>trava
flock 9
[ -f pronto ] && exit 0

SENHA=1234
printf '%s' "$SENHA" > senha.txt

cat > openssl.cnf <<'CNF'
[ ca ]
default_ca = ca_teste
[ ca_teste ]
dir = .
database = index.txt
new_certs_dir = novos
serial = serial
default_md = sha256
policy = politica
unique_subject = no
copy_extensions = none
[ politica ]
commonName = supplied
organizationName = optional
organizationalUnitName = optional
countryName = optional
[ req ]
distinguished_name = dn
prompt = no
[ dn ]
CN = unused
[ v3_ca ]
basicConstraints = critical,CA:true
keyUsage = critical,keyCertSign,cRLSign
subjectKeyIdentifier = hash
[ v3_server ]
basicConstraints = CA:false
keyUsage = critical,digitalSignature,keyEncipherment
extendedKeyUsage = serverAuth
subjectAltName = IP:127.0.0.1,DNS:localhost
[ v3_ecnpj ]
basicConstraints = CA:false
keyUsage = critical,digitalSignature,nonRepudiation,keyEncipherment
extendedKeyUsage = clientAuth,emailProtection
subjectAltName = @san_ecnpj
[ san_ecnpj ]
otherName.0 = 2.16.76.1.3.4;FORMAT:ASCII,OCT:0102198011144477735
otherName.1 = 2.16.76.1.3.2;FORMAT:ASCII,OCT:FULANO DE TAL
otherName.2 = 2.16.76.1.3.3;FORMAT:ASCII,OCT:11222333000181
otherName.3 = 2.16.76.1.3.7;FORMAT:ASCII,OCT:000000000000
[ v3_ecnpj_legado ]
basicConstraints = CA:false
keyUsage = critical,digitalSignature,nonRepudiation,keyEncipherment
extendedKeyUsage = clientAuth
subjectAltName = @san_ecnpj_legado
[ san_ecnpj_legado ]
otherName.0 = 2.16.76.1.3.3;FORMAT:ASCII,OCT:11444777000161
[ v3_ecpf ]
basicConstraints = CA:false
keyUsage = critical,digitalSignature,nonRepudiation,keyEncipherment
extendedKeyUsage = clientAuth,emailProtection
subjectAltName = @san_ecpf
[ san_ecpf ]
otherName.0 = 2.16.76.1.3.1;FORMAT:ASCII,OCT:0102198011144477735000000000000000000000000
otherName.1 = 2.16.76.1.3.6;FORMAT:ASCII,OCT:000000000000
CNF

rm -rf novos index.txt* serial*
mkdir novos
: > index.txt
echo 7ABC1000 > serial

chave() { openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:2048 -out "$1" 2>/dev/null; }

chave ca.key
openssl req -config openssl.cnf -new -x509 -key ca.key -days 3650 -sha256 \
  -subj "/C=BR/O=ICP-Brasil/OU=Teste/CN=AC TESTE TROVEX RFB v5" \
  -extensions v3_ca -out ca.pem

emite() { # nome assunto extensao [datas...]
  nome=$1; assunto=$2; ext=$3; shift 3
  chave "$nome.key"
  openssl req -config openssl.cnf -new -key "$nome.key" -subj "$assunto" -out "$nome.csr"
  openssl ca -config openssl.cnf -batch -notext -cert ca.pem -keyfile ca.key \
    -extensions "$ext" -in "$nome.csr" -out "$nome.pem" "$@" 2>/dev/null
}

emite server "/CN=localhost" v3_server -days 3650
emite ecnpj "/C=BR/O=ICP-Brasil/OU=Certificado PJ A1/CN=EMPRESA TESTE LTDA:11222333000181" v3_ecnpj -days 3650
emite ecnpj-legacy "/C=BR/O=ICP-Brasil/OU=Certificado PJ A1/CN=EMPRESA LEGADA LTDA" v3_ecnpj_legado -days 3650
emite ecpf "/C=BR/O=ICP-Brasil/OU=Certificado PF A1/CN=FULANO DE TAL" v3_ecpf -days 3650
emite expirado "/C=BR/O=ICP-Brasil/OU=Certificado PJ A1/CN=EMPRESA TESTE LTDA:11222333000181" v3_ecnpj \
  -startdate 20200101000000Z -enddate 20210101000000Z

pfx() { # nome [opcoes...]
  nome=$1; shift
  openssl pkcs12 -export -inkey "$nome.key" -in "$nome.pem" -certfile ca.pem \
    -name "$nome" -passout "pass:$SENHA" -out "$nome.pfx" "$@"
}
pfx ecnpj
pfx ecnpj-legacy -legacy
pfx ecpf
pfx expirado

chmod 600 ./*.key ./*.pfx
rm -f ./*.csr
: > pronto
