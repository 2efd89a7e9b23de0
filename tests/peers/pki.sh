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
#   ecnpj-letras.pfx           e-CNPJ of "EMPRESA ALFA LTDA", CNPJ with letters 12ABC34501DE35
#                              (in the common name and the alternative name)
#   ecnpj-sefaz.pfx            e-CNPJ of the tax office "SECRETARIA DA FAZENDA TESTE", CNPJ
#                              33344455000183: the authority that signs its own answers and
#                              the notes it issues itself (NF-e avulsa)
#   ecpf.pfx                   e-CPF of "FULANO DE TAL" (no number in the common name), birth date 01021980, CPF 11144477735
#   expirado.pfx               e-CNPJ of CNPJ 11222333000181, valid 2020-01-01 to 2021-01-01
#   fora-ca.pem / fora-ca.key  an outside authority, trusted by nobody
#   forasteiro.pfx             e-CNPJ with the very subject of ecnpj.pfx, issued by the outside
#                              authority (a self-made certificate posing as the company)
#   ac-intermediaria.pem       an intermediate authority under ca.pem
#   ecnpj-intermediaria.pfx    e-CNPJ of CNPJ 11222333000181 issued by the intermediate one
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
[ v3_ecnpj_letras ]
basicConstraints = CA:false
keyUsage = critical,digitalSignature,nonRepudiation,keyEncipherment
extendedKeyUsage = clientAuth
subjectAltName = @san_ecnpj_letras
[ san_ecnpj_letras ]
otherName.0 = 2.16.76.1.3.3;FORMAT:ASCII,OCT:12ABC34501DE35
[ v3_ecnpj_sefaz ]
basicConstraints = CA:false
keyUsage = critical,digitalSignature,nonRepudiation,keyEncipherment
extendedKeyUsage = clientAuth
subjectAltName = @san_ecnpj_sefaz
[ san_ecnpj_sefaz ]
otherName.0 = 2.16.76.1.3.3;FORMAT:ASCII,OCT:33344455000183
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

# The authority is valid from 2019 on, so that the certificate that expired in 2021 was
# valid, and its chain too, when a document of 2020 was signed.
chave ca.key
openssl req -config openssl.cnf -new -key ca.key \
  -subj "/C=BR/O=ICP-Brasil/OU=Teste/CN=AC TESTE TROVEX RFB v5" -out ca.csr
openssl ca -config openssl.cnf -batch -notext -selfsign -keyfile ca.key -in ca.csr \
  -extensions v3_ca -startdate 20190101000000Z -enddate 20391231235959Z -out ca.pem 2>/dev/null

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
emite ecnpj-letras "/C=BR/O=ICP-Brasil/OU=Certificado PJ A1/CN=EMPRESA ALFA LTDA:12ABC34501DE35" v3_ecnpj_letras -days 3650
emite ecpf "/C=BR/O=ICP-Brasil/OU=Certificado PF A1/CN=FULANO DE TAL" v3_ecpf -days 3650
emite expirado "/C=BR/O=ICP-Brasil/OU=Certificado PJ A1/CN=EMPRESA TESTE LTDA:11222333000181" v3_ecnpj \
  -startdate 20200101000000Z -enddate 20210101000000Z

# An outside authority with the same looks as the test one, and a certificate it issued
# to a company posing as "EMPRESA TESTE LTDA".
chave fora-ca.key
openssl req -config openssl.cnf -new -x509 -key fora-ca.key -days 3650 -sha256 \
  -subj "/C=BR/O=ICP-Brasil/OU=Teste/CN=AC TESTE TROVEX RFB v5" \
  -extensions v3_ca -out fora-ca.pem
chave forasteiro.key
openssl req -config openssl.cnf -new -key forasteiro.key \
  -subj "/C=BR/O=ICP-Brasil/OU=Certificado PJ A1/CN=EMPRESA TESTE LTDA:11222333000181" -out forasteiro.csr
openssl ca -config openssl.cnf -batch -notext -cert fora-ca.pem -keyfile fora-ca.key \
  -extensions v3_ecnpj -in forasteiro.csr -out forasteiro.pem -days 3650 2>/dev/null

# An intermediate authority under the test one, and a company certificate it issued.
chave ac-intermediaria.key
openssl req -config openssl.cnf -new -key ac-intermediaria.key \
  -subj "/C=BR/O=ICP-Brasil/OU=Teste/CN=AC INTERMEDIARIA TROVEX v5" -out ac-intermediaria.csr
openssl ca -config openssl.cnf -batch -notext -cert ca.pem -keyfile ca.key \
  -extensions v3_ca -in ac-intermediaria.csr -out ac-intermediaria.pem -days 3650 2>/dev/null
chave ecnpj-intermediaria.key
openssl req -config openssl.cnf -new -key ecnpj-intermediaria.key \
  -subj "/C=BR/O=ICP-Brasil/OU=Certificado PJ A1/CN=EMPRESA TESTE LTDA:11222333000181" -out ecnpj-intermediaria.csr
openssl ca -config openssl.cnf -batch -notext -cert ac-intermediaria.pem -keyfile ac-intermediaria.key \
  -extensions v3_ecnpj -in ecnpj-intermediaria.csr -out ecnpj-intermediaria.pem -days 3650 2>/dev/null

# The tax office, issued last so that the serial numbers of the others stay as they were.
emite ecnpj-sefaz "/C=BR/O=ICP-Brasil/OU=Certificado PJ A1/CN=SECRETARIA DA FAZENDA TESTE:33344455000183" \
  v3_ecnpj_sefaz -days 3650

pfx() { # nome [opcoes...]
  nome=$1; shift
  openssl pkcs12 -export -inkey "$nome.key" -in "$nome.pem" -certfile ca.pem \
    -name "$nome" -passout "pass:$SENHA" -out "$nome.pfx" "$@"
}
pfx ecnpj
pfx ecnpj-legacy -legacy
pfx ecnpj-letras
pfx ecnpj-sefaz
pfx ecpf
pfx expirado
openssl pkcs12 -export -inkey forasteiro.key -in forasteiro.pem -certfile fora-ca.pem \
  -name forasteiro -passout "pass:$SENHA" -out forasteiro.pfx
cat ac-intermediaria.pem ca.pem > cadeia-intermediaria.pem
openssl pkcs12 -export -inkey ecnpj-intermediaria.key -in ecnpj-intermediaria.pem -certfile cadeia-intermediaria.pem \
  -name ecnpj-intermediaria -passout "pass:$SENHA" -out ecnpj-intermediaria.pfx

chmod 600 ./*.key ./*.pfx
rm -f ./*.csr
: > pronto
