// A self-signed certificate for 127.0.0.1 (valid until 2126) and its key, made for these tests
// alone with openssl: the loopback https server shows it, and a test trusts it or not.
#pragma once

namespace LoopbackCertificate {

constexpr const char* kCertificate = R"(
-----BEGIN CERTIFICATE-----
MIIBkDCCATagAwIBAgIUL9B0hoYW/Z1D2/CtqCc9nGfCOugwCgYIKoZIzj0EAwIw
FDESMBAGA1UEAwwJMTI3LjAuMC4xMCAXDTI2MTIxNDIyNTYyOFoYDzIxMjYxMTIw
MjI1NjI4WjAUMRIwEAYDVQQDDAkxMjcuMC4wLjEwWTATBgcqhkjOPQIBBggqhkjO
PQMBBwNCAATFMNg5V42Tm2FlLviuapH9ZmoYg+j10XM3K700zFKZBflcFCg338eI
wtjqFoEe1HO0BEBeqK7qb+RojltT1tJlo2QwYjAdBgNVHQ4EFgQU4IB10iaTDjjn
MyFbHYnJx8pfrhIwHwYDVR0jBBgwFoAU4IB10iaTDjjnMyFbHYnJx8pfrhIwDwYD
VR0TAQH/BAUwAwEB/zAPBgNVHREECDAGhwR/AAABMAoGCCqGSM49BAMCA0gAMEUC
IBe8OX3f/4PK+kK763mi4CBZ+Iuz0wSL/SU/AFMfo/Y+AiEAxKxqCISq4PRBA++g
9qalR2Fa8VEzc/8PnE7AZpmCUIg=
-----END CERTIFICATE-----
)";

constexpr const char* kKey = R"(
-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgYkACFZJVShaz/RUE
gxX/iqPRXqgSlzvdeRR4bkbSb7+hRANCAATFMNg5V42Tm2FlLviuapH9ZmoYg+j1
0XM3K700zFKZBflcFCg338eIwtjqFoEe1HO0BEBeqK7qb+RojltT1tJl
-----END PRIVATE KEY-----
)";

} // namespace LoopbackCertificate
