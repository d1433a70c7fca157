// AES-128 on one 16-byte block (FIPS-197): no chaining, no padding, no key
// storage. Not reentrant: all working data is process-wide, and the returned
// block is overwritten by the next call of either function.
#ifndef FWK_AES_H
#define FWK_AES_H

// Enciphers the 16 bytes of `input` with the 16-byte `key`. Returns the address
// of the process-wide result block, or null when either argument is null (the
// result block is then left as it was).
unsigned char* AES_Encrypt_128(const unsigned char* input, const unsigned char* key);

// Deciphers the 16 bytes of `input` with the 16-byte `key`; same result rules.
unsigned char* AES_Decrypt_128(const unsigned char* input, const unsigned char* key);

// The cipher steps, working on the process-wide data of the two calls above.
namespace fwkAES {

int getSBoxValue(int num);  // S-box of a byte value
int getSBoxInvert(int num); // inverse S-box of a byte value
void KeyExpansion();
void AddRoundKey(int round); // round: 0 to Nr
void SubBytes();
void ShiftRows();
void MixColumns();
void Cipher();
void InvSubBytes();
void InvShiftRows();
void InvMixColumns();
void InvCipher();

} // namespace fwkAES

#endif
