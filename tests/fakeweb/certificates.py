"""The certificates the fake web presents inside its https tunnels, made with the openssl
command line and kept in one folder:

    ca.pem, ca-key.pem          the test authority: the one the test world trusts
    host-key.pem                the key of every host certificate
    hosts/NAME.pem              NAME's certificate from the test authority, made on the
                                first tunnel to NAME and kept for the next ones
    untrusted/ca.pem, ...       an authority nobody trusts, and its host certificates

The test authority is made (or found) when a Certificates is made; everything else on
first need. Keys are P-256, so that a host's certificate takes one openssl run of a few
milliseconds.
"""

import ipaddress
import os
import re
import ssl
import subprocess
import threading

AUTHORITY = "ca.pem"
# What a host's mode can ask of its tunnel's certificate, beside the usual one for exactly
# that host from the test authority.
UNTRUSTED = "untrusted-cert"  # for the host, from the untrusted authority
WRONG_HOST = "wrong-host-cert"  # from the test authority, for another host (WRONG_HOST_NAME)
KINDS = (UNTRUSTED, WRONG_HOST)
WRONG_HOST_NAME = "unrelated.test"

_DAYS = "365"
_ORGANISATION = "/O=Vendrake fake web"
_CONFIG = """\
[req]
distinguished_name = subject
prompt = no
[subject]
[authority]
basicConstraints = critical, CA:TRUE
keyUsage = critical, keyCertSign, cRLSign
subjectKeyIdentifier = hash
[host]
basicConstraints = critical, CA:FALSE
keyUsage = critical, digitalSignature
extendedKeyUsage = serverAuth
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid
"""
_LABEL = r"[a-z0-9]([a-z0-9-]{0,61}[a-z0-9])?"
_HOST_NAME = re.compile(r"%s(\.%s)*\Z" % (_LABEL, _LABEL))


def host_name(host):
    """`host` (a DNS name or an IP address, IPv6 in brackets or not) as a certificate names
    it, lower case; None when it is neither."""
    host = host.lower()
    if host.startswith("[") and host.endswith("]"):
        host = host[1:-1]
    try:
        return str(ipaddress.ip_address(host))
    except ValueError:
        pass
    return host if len(host) <= 253 and _HOST_NAME.match(host) else None


def _subject_alt_name(names):
    def entry(name):
        try:
            ipaddress.ip_address(name)
            return "IP:" + name
        except ValueError:
            return "DNS:" + name
    return "subjectAltName=" + ",".join(entry(name) for name in names)


class Certificates:
    """The folder of certificates, and a TLS server context for each host. `kind_of(name)`
    says which certificate host `name` presents: None for the usual one, or one of KINDS;
    it is asked at every handshake, so a host's mode can change while the server runs."""

    def __init__(self, folder, kind_of=lambda name: None):
        self.folder = folder
        self._kind_of = kind_of
        self._lock = threading.Lock()
        self._contexts = {}
        os.makedirs(os.path.join(folder, "hosts"), exist_ok=True)
        self._config = os.path.join(folder, "openssl.cnf")
        with open(self._config, "w") as f:
            f.write(_CONFIG)
        self._host_key = os.path.join(folder, "host-key.pem")
        with self._lock:
            self._authority(folder, "Test authority")

    def certificate_for(self, label, names):
        """One certificate from the test authority for every host of `names`, for a server
        that plays them all (the direct world's), kept as hosts/LABEL.pem; returns the
        paths of the certificate and of its key."""
        with self._lock:
            return self._host_certificate(self.folder, label, names), self._host_key

    @property
    def authority(self):
        """The test authority's certificate (PEM)."""
        return os.path.join(self.folder, AUTHORITY)

    def context_for(self, name):
        """A server context presenting the certificate `name`'s mode asks for, and taking
        another host's from the client's server name indication."""
        kind = self._kind_of(name)
        with self._lock:
            key = (kind, name)
            if key not in self._contexts:
                self._contexts[key] = self._make_context(kind, name)
            return self._contexts[key]

    def _make_context(self, kind, name):
        if kind == UNTRUSTED:
            folder = os.path.join(self.folder, "untrusted")
            self._authority(folder, "Untrusted authority")
        else:
            folder = self.folder
            if kind == WRONG_HOST:
                name = WRONG_HOST_NAME
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(self._host_certificate(folder, name), self._host_key)
        context.sni_callback = self._server_name
        return context

    def _server_name(self, sock, server_name, context):
        # The origin is the host the client names in the handshake (a CONNECT's authority
        # only says where the tunnel goes).
        name = host_name(server_name) if server_name else None
        if name:
            sock.context = self.context_for(name)

    # -------------------------------------------------- making them (under the lock)

    def _run(self, *args):
        result = subprocess.run(["openssl", *args], stdin=subprocess.DEVNULL,
                                capture_output=True, text=True)
        if result.returncode != 0:
            raise OSError("openssl %s failed: %s" % (args[0], result.stderr.strip()))

    def _authority(self, folder, title):
        certificate = os.path.join(folder, AUTHORITY)
        if os.path.exists(certificate):
            return
        os.makedirs(os.path.join(folder, "hosts"), exist_ok=True)
        self._run("req", "-x509", "-new", "-config", self._config, "-extensions", "authority",
                  "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-noenc",
                  "-keyout", os.path.join(folder, "ca-key.pem"),
                  "-subj", "%s/CN=%s" % (_ORGANISATION, title), "-days", _DAYS,
                  "-out", certificate + ".new")
        os.replace(certificate + ".new", certificate)

    def _host_certificate(self, folder, name, names=None):
        certificate = os.path.join(folder, "hosts", name + ".pem")
        if os.path.exists(certificate):
            return certificate
        if not os.path.exists(self._host_key):
            self._run("genpkey", "-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                      "-out", self._host_key + ".new")
            os.replace(self._host_key + ".new", self._host_key)
        self._run("req", "-new", "-config", self._config, "-extensions", "host",
                  "-key", self._host_key, "-CA", os.path.join(folder, AUTHORITY),
                  "-CAkey", os.path.join(folder, "ca-key.pem"), "-subj", _ORGANISATION,
                  "-addext", _subject_alt_name(names or [name]), "-days", _DAYS,
                  "-out", certificate + ".new")
        os.replace(certificate + ".new", certificate)
        return certificate
